/*
 * Turns a dotted text into its numbers in one pass and compares two such lists from the left, up
 * to the first unequal part. A text the parser refuses makes the comparison answer equivalent at
 * once.
 */
#include "src/utils/version.hpp"

#include <algorithm>
#include <charconv>

namespace brinvex_configurator::utils {

std::optional<std::vector<std::uint64_t>> parse_version(std::string_view text) {
    std::vector<std::uint64_t> parts;
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    for (;;) {
        // Runs at the start of each part, so it refuses an empty text, the second dot of 1..2 and
        // the end after the last dot of 1.2. alike. The test for the end comes first because *p
        // may not be read there.
        if (p == end || *p < '0' || *p > '9') {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        const auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc()) {
            return std::nullopt;  // above the 64-bit range
        }
        parts.push_back(value);
        p = next;
        if (p == end) {
            return parts;
        }
        if (*p != '.') {
            return std::nullopt;
        }
        ++p;
    }
}

std::weak_ordering compare_version(std::string_view a, std::string_view b) {
    const auto left = parse_version(a);
    const auto right = parse_version(b);
    if (!left || !right) {
        return std::weak_ordering::equivalent;
    }
    const std::size_t n = std::max(left->size(), right->size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t x = i < left->size() ? (*left)[i] : 0;
        const std::uint64_t y = i < right->size() ? (*right)[i] : 0;
        if (x != y) {
            return x < y ? std::weak_ordering::less : std::weak_ordering::greater;
        }
    }
    return std::weak_ordering::equivalent;
}

}  // namespace brinvex_configurator::utils
