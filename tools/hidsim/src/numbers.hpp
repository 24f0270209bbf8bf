#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace hidsim {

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
