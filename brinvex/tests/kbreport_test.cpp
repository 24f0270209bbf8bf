/*
 * Checks how KeyboardReport collects pressed key codes and packs them into six bytes, and how it
 * reads such bytes back. Modifiers live in a bit mask and other codes in slots; to_bytes merges
 * both, modifiers first, and cuts the result at six entries. The report itself can therefore hold
 * more than its byte form shows.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "brinvex/src/kbreport.hpp"

namespace brinvex {
namespace {

using Bytes = std::array<std::uint8_t, 6>;

// Presses the codes in the given order on one report and never releases any, so repeats and
// overflow act on what is already held. Bytes that are no key code reach press as None.
Bytes press_all(const std::vector<std::uint8_t>& codes) {
    KeyboardReport report;
    for (const auto code : codes) {
        report.press(KeyCode::from_u8(code));
    }
    return report.to_bytes();
}

TEST(KeyboardReport, FromKey) {
    // None and the three codes after it leave the report empty, so they use neither a mask bit nor
    // a slot.
    for (const std::uint8_t ignored : {0, 1, 2, 3}) {
        EXPECT_EQ(KeyboardReport::from_key(KeyCode::from_u8(ignored)), KeyboardReport{});
    }
    // LShift sets bit 1 of the mask, giving 0x02, and leaves the slots untouched.
    const auto shift = KeyboardReport::from_key(KeyCode::LShift);
    EXPECT_EQ(shift.modifiers(), 0x02);
    EXPECT_EQ(shift.slots(), Bytes{});
    const auto a = KeyboardReport::from_key(KeyCode::A);
    EXPECT_EQ(a.modifiers(), 0);
    EXPECT_EQ(a.slots(), (Bytes{0x04, 0, 0, 0, 0, 0}));
}

TEST(KeyboardReport, Normalisation) {
    // With five modifiers and two keys, the modifiers fill the first five bytes, 0x04 takes the
    // last one and 0x05 is cut.
    const std::vector<std::pair<std::vector<std::uint8_t>, Bytes>> cases = {
        {{0x04, 0x05, 0x04, 0xE0, 0x00, 0x06}, {0xE0, 0x04, 0x05, 0x06, 0x00, 0x00}},
        {{0x00, 0x01, 0x02, 0x03, 0x00, 0x00}, {0, 0, 0, 0, 0, 0}},
        {{0x04, 0x05, 0x06, 0x07, 0x08, 0x09}, {0x04, 0x05, 0x06, 0x07, 0x08, 0x09}},
        // A seventh distinct code is dropped; a repeat changes nothing.
        {{0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x05}, {0x04, 0x05, 0x06, 0x07, 0x08, 0x09}},
        {{0xE7}, {0xE7, 0, 0, 0, 0, 0}},
        // Eight modifiers: only six entries fit, the last two modifiers are cut.
        {{0xE7, 0xE6, 0xE5, 0xE4, 0xE3, 0xE2, 0xE1, 0xE0}, {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5}},
        // Keys go before modifiers when more than six codes are held.
        {{0x04, 0x05, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4}, {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0x04}},
        // Media codes take slots.
        {{0xE8, 0xFB, 0xE1}, {0xE1, 0xE8, 0xFB, 0, 0, 0}},
    };
    for (const auto& [codes, bytes] : cases) {
        EXPECT_EQ(press_all(codes), bytes);
        // Normalising again changes nothing.
        EXPECT_EQ(KeyboardReport::from_bytes(bytes).to_bytes(), bytes);
    }
}

TEST(KeyboardReport, FromBytesIgnoresBytesThatAreNoKeyCode) {
    // Skipped bytes leave no gap: 0x05 moves from index 5 to index 1.
    const auto report = KeyboardReport::from_bytes({0xA5, 0x04, 0xFC, 0xDF, 0xFF, 0x05});
    EXPECT_EQ(report.to_bytes(), (Bytes{0x04, 0x05, 0, 0, 0, 0}));
    const auto rgui = KeyboardReport::from_bytes({0xE7, 0, 0, 0, 0, 0});
    EXPECT_EQ(rgui.to_key_codes(), (std::array<KeyCode, 6>{KeyCode::RGui, KeyCode::None, KeyCode::None,
                                                           KeyCode::None, KeyCode::None, KeyCode::None}));
}

TEST(KeyboardReport, HeldCodesListModifiersFirst) {
    KeyboardReport report;
    // Eight keys are pressed but only six slots exist, so the last two are dropped. Together with
    // eight modifiers that makes 14 held codes.
    for (std::uint8_t code = 0x04; code < 0x0C; ++code) {
        report.press(KeyCode::from_u8(code));
    }
    // Modifiers are pressed from highest to lowest, yet LCtrl must come first in the list, so
    // their order does not depend on press order.
    for (std::uint8_t code = 0xE7; code >= 0xE0; --code) {
        report.press(KeyCode::from_u8(code));
    }
    const auto held = report.codes();
    ASSERT_EQ(held.size(), 14U);
    EXPECT_EQ(held.front(), KeyCode::LCtrl);
    EXPECT_EQ(held[7], KeyCode::RGui);
    EXPECT_EQ(held[8], KeyCode::A);
    EXPECT_EQ(held.back(), KeyCode::F);
    EXPECT_EQ(report.modifier_codes().size(), 8U);
    EXPECT_EQ(report.modifiers(), 0xFF);
}

}  // namespace
}  // namespace brinvex
