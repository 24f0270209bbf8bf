#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace brinvex_configurator::platform {

// The deepest nesting of arrays and objects accepted from outside. The JSON writer recurses once per
// level, so a value nested much deeper would overflow the stack when written.
inline constexpr std::size_t kMaxJsonDepth = 128;

// The deepest nesting of arrays and objects in a JSON text (0 for a number, a string, ...), counted
// without parsing; brackets inside strings do not count. For a text that is no JSON the count is
// still bounded by the number of brackets.
[[nodiscard]] std::size_t json_text_depth(std::string_view text);

// The same for a parsed value, counted without recursion.
[[nodiscard]] std::size_t json_value_depth(const nlohmann::json& value);

} // namespace brinvex_configurator::platform
