#pragma once
// KeyboardReport: a 6-key keyboard report, six key slots and a modifier byte. Pressing a small
// pad's six key codes into an empty report normalises them: codes 0-3 and repeats dropped,
// modifiers (0xE0-0xE7) held as bits and listed first, the other codes packed without gaps.

#include <array>
#include <cstdint>
#include <vector>

#include "brinvex/src/keycode.hpp"

namespace brinvex {

class KeyboardReport {
public:
    // The empty report.
    constexpr KeyboardReport() = default;

    // The empty report with `code` pressed.
    static KeyboardReport from_key(KeyCode code);
    // The empty report with the six bytes pressed in order, each first through KeyCode::from_u8.
    static KeyboardReport from_bytes(const std::array<std::uint8_t, 6>& bytes);

    // Codes 0-3 are ignored, a modifier sets its bit, a code already held changes nothing, any
    // other code takes the first empty slot or, with all six slots filled, is dropped.
    void press(KeyCode code);

    // The held codes: the modifiers in ascending order, then the slots in order (at most 14).
    std::vector<KeyCode> codes() const;
    // The modifiers whose bits are set, ascending.
    std::vector<KeyCode> modifier_codes() const;
    // The first six held codes, padded with None; keys are cut before modifiers.
    std::array<KeyCode, 6> to_key_codes() const;
    // to_key_codes as bytes.
    std::array<std::uint8_t, 6> to_bytes() const;

    // Bit n stands for code 0xE0 + n.
    constexpr std::uint8_t modifiers() const { return modifiers_; }
    // 0 marks an empty slot; filled slots come first.
    constexpr const std::array<std::uint8_t, 6>& slots() const { return slots_; }

    constexpr bool operator==(const KeyboardReport&) const = default;

private:
    std::array<std::uint8_t, 6> slots_{};
    std::uint8_t modifiers_ = 0;
};

}  // namespace brinvex
