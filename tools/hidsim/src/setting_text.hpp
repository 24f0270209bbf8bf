#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace hidsim {

// The words of control commands and device setups: "name=value" settings and numbers.

struct Setting {
  std::string_view name;
  std::optional<std::string_view> value;  // nothing when the text has no '='
};

inline Setting split_setting(std::string_view text) {
  const auto eq = text.find('=');
  if (eq == std::string_view::npos) {
    return {text, std::nullopt};
  }
  return {text.substr(0, eq), text.substr(eq + 1)};
}

// A decimal number that makes up the whole text and is at most `max`, or nothing.
inline std::optional<unsigned> parse_unsigned(std::string_view text, unsigned max) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value > max) {
    return std::nullopt;
  }
  return value;
}

}  // namespace hidsim
