/*
 * Measures how deeply arrays and objects nest, in raw JSON text or in a parsed value, with loops
 * instead of recursion so that deep input cannot exhaust the stack.
 */
#include "src/platform/json_depth.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace brinvex_configurator::platform {

std::size_t json_text_depth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                // The character after a backslash is passed over, so an escaped quote does not end
                // the string.
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A surplus closing bracket is ignored, as the unsigned count would wrap below zero.
            --depth;
        }
    }
    return deepest;
}

std::size_t json_value_depth(const nlohmann::json& value) {
    std::size_t deepest = 0;
    // Each entry pairs a value with the number of containers around it: in [[1],2] the outer array
    // gives 1 and the inner one 2.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> open{{&value, 0}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        if (!node->is_structured()) {
            continue;
        }
        deepest = std::max(deepest, depth + 1);
        for (const auto& child : *node) {
            open.emplace_back(&child, depth + 1);
        }
    }
    return deepest;
}

} // namespace brinvex_configurator::platform
