/*
 * Collects key codes into one modifier byte and six slots and lists them again. Codes enter
 * through press, which keeps the slots free of gaps, repeats and modifiers. The listing side
 * builds in steps: codes puts the modifiers before the slots, to_key_codes cuts or pads that to
 * six, and to_bytes converts the result, so they share one order.
 */
#include "brinvex/src/kbreport.hpp"

#include <algorithm>

namespace brinvex {
namespace {

constexpr std::uint8_t first_modifier = 0xE0;

// Masking off the low three bits matches exactly 0xE0 to 0xE7; 0xE8 leaves 0xE8 and fails.
constexpr bool is_modifier(std::uint8_t code) { return (code & 0xF8) == first_modifier; }

}  // namespace

KeyboardReport KeyboardReport::from_key(KeyCode code) {
    KeyboardReport report;
    report.press(code);
    return report;
}

KeyboardReport KeyboardReport::from_bytes(const std::array<std::uint8_t, 6>& bytes) {
    KeyboardReport report;
    for (const auto byte : bytes) {
        report.press(KeyCode::from_u8(byte));
    }
    return report;
}

void KeyboardReport::press(KeyCode code) {
    const auto value = code.value();
    if (value < 4) {
        return;
    }
    if (is_modifier(value)) {
        // For 0xE2 the shift is 2, so bit value 0x04 is set; pressing it again changes nothing.
        modifiers_ = static_cast<std::uint8_t>(modifiers_ | (1U << (value - first_modifier)));
        return;
    }
    if (std::find(slots_.begin(), slots_.end(), value) != slots_.end()) {
        return;
    }
    // Zero can mark an empty slot because codes below 4 have already returned.
    if (const auto empty = std::find(slots_.begin(), slots_.end(), 0); empty != slots_.end()) {
        *empty = value;
    }
}

std::vector<KeyCode> KeyboardReport::modifier_codes() const {
    std::vector<KeyCode> out;
    for (unsigned bit = 0; bit < 8; ++bit) {
        if ((modifiers_ & (1U << bit)) != 0) {
            out.push_back(KeyCode::from_u8(static_cast<std::uint8_t>(first_modifier + bit)));
        }
    }
    return out;
}

std::vector<KeyCode> KeyboardReport::codes() const {
    auto out = modifier_codes();
    for (const auto slot : slots_) {
        const auto code = KeyCode::from_u8(slot);
        if (code != KeyCode::None) {
            out.push_back(code);
        }
    }
    return out;
}

std::array<KeyCode, 6> KeyboardReport::to_key_codes() const {
    const auto held = codes();
    std::array<KeyCode, 6> out{};
    // With two modifiers and five keys held there are seven codes, so the last key is cut.
    std::copy_n(held.begin(), std::min(held.size(), out.size()), out.begin());
    return out;
}

std::array<std::uint8_t, 6> KeyboardReport::to_bytes() const {
    const auto codes = to_key_codes();
    std::array<std::uint8_t, 6> out{};
    std::transform(codes.begin(), codes.end(), out.begin(), [](KeyCode code) { return code.value(); });
    return out;
}

}  // namespace brinvex
