/*
 * Checks how key codes and colours turn into stored values and back. Codes are normalised on the
 * way out, so reading back can give a different array from the one written. Colours get a top byte
 * that depends on the pad family.
 */
#include "brinvex/src/pad/convert.hpp"

#include <gtest/gtest.h>

namespace brinvex::pad {
namespace {

using Codes = std::array<KeyCode, 6>;
using Bytes = std::array<std::uint8_t, 6>;

TEST(PadKeyCodes, NormalisedThroughTheKeyboardReport) {
    struct Case {
        const char* name;
        Codes codes;
        Bytes bytes;
        Codes read_back;
    };
    const auto N = KeyCode::None;
    for (const auto& c : {
             // LCtrl is 0xE0 and A is 0x04; a modifier goes ahead of plain keys, so the stored
             // bytes start E0 04.
             Case{"modifier moves first", {KeyCode::A, KeyCode::LCtrl, N, N, N, N}, {0xE0, 0x04, 0, 0, 0, 0},
                  {KeyCode::LCtrl, KeyCode::A, N, N, N, N}},
             Case{"repeat written once", {KeyCode::A, KeyCode::A, N, N, N, N}, {0x04, 0, 0, 0, 0, 0},
                  {KeyCode::A, N, N, N, N, N}},
             Case{"gaps closed, codes 1-3 dropped",
                  {N, KeyCode::ErrorRollOver, KeyCode::B, N, KeyCode::ErrorUndefined, KeyCode::C},
                  {0x05, 0x06, 0, 0, 0, 0},
                  {KeyCode::B, KeyCode::C, N, N, N, N}},
             Case{"six zeros", {}, {}, {}},
         }) {
        EXPECT_EQ(codes_to_raw(c.codes), c.bytes) << c.name;
        EXPECT_EQ(codes_from_raw(c.bytes), c.read_back) << c.name;
    }
    // A stored byte outside the key-code set reads as an empty slot.
    EXPECT_EQ(codes_from_raw({0xA5, 0x04, 0xFC, 0, 0, 0}), (Codes{KeyCode::A, N, N, N, N, N}));
}

TEST(PadColours, TopByteByFamilyIgnoredOnReading) {
    const Rgb orange{255, 128, 0};
    // Red fills bits 16 to 23, green 8 to 15 and blue 0 to 7, so 255, 128, 0 gives FF8000 below
    // the top byte.
    EXPECT_EQ(colour_to_raw(orange, kSeColourTop), 0xFFFF8000u);
    EXPECT_EQ(colour_to_raw(orange, kFourKeyColourTop), 0x00FF8000u);
    // 0x5A is the top byte of neither family, so a reader that checked for a known one would fail
    // here.
    for (const std::uint32_t word : {0x00FF8000u, 0xFFFF8000u, 0x5AFF8000u}) {
        EXPECT_EQ(colour_from_raw(word), orange) << word;
    }
}

}  // namespace
}  // namespace brinvex::pad
