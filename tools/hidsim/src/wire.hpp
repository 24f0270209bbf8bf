#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "firmware.hpp"

namespace hidsim {

// Small helpers for reply data: numbers go out big-endian.
inline void put_u16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

inline std::uint8_t flag(bool value) { return value ? 1 : 0; }

inline Packet ok_text(std::string_view text) {
  return {id_ok, std::vector<std::uint8_t>(text.begin(), text.end())};
}

}  // namespace hidsim
