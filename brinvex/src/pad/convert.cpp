/*
 * Converts key lists and colours between interface types and device records. Key lists pass
 * through KeyboardReport in both directions, so its rules decide order and content.
 */
#include "brinvex/src/pad/convert.hpp"

#include "brinvex/src/kbreport.hpp"

namespace brinvex::pad {

std::array<std::uint8_t, 6> codes_to_raw(const std::array<KeyCode, 6>& codes) {
    KeyboardReport report;
    for (const auto code : codes) report.press(code);
    return report.to_bytes();
}

std::array<KeyCode, 6> codes_from_raw(const std::array<std::uint8_t, 6>& bytes) {
    return KeyboardReport::from_bytes(bytes).to_key_codes();
}

// Each byte is widened before shifting to keep the arithmetic unsigned. Top 0xFF with red 255,
// green 128 and blue 0 gives 0xFFFF8000.
std::uint32_t colour_to_raw(const Rgb& colour, std::uint8_t top) {
    return (std::uint32_t{top} << 24) | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) |
           std::uint32_t{colour.blue};
}

Rgb colour_from_raw(std::uint32_t word) {
    // Each cast keeps the low eight bits, which drops the top byte.
    return Rgb{static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
               static_cast<std::uint8_t>(word)};
}

raw::SeLight default_se_light() {
    const auto white = colour_to_raw(Rgb{255, 255, 255}, kSeColourTop);
    return raw::SeLight{{white, white, white}, static_cast<std::uint8_t>(LightingModeName::Solid), 50, 120};
}

std::array<std::uint8_t, 6> single_key(KeyCode code) { return KeyboardReport::from_key(code).to_bytes(); }

}  // namespace brinvex::pad
