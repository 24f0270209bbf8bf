#pragma once
// The board family's colour word: 0xFFRRGGBB on the way to the device; the top byte is ignored on
// the way back.

#include <cstdint>

#include "brinvex/src/records.hpp"

namespace brinvex::board {

constexpr std::uint32_t colour_to_word(const Rgb& colour) {
    return 0xFF000000U | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
}

constexpr Rgb colour_from_word(std::uint32_t word) {
    return Rgb{static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
               static_cast<std::uint8_t>(word)};
}

}  // namespace brinvex::board
