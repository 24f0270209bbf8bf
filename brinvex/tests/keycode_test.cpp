/*
 * Fixes which bytes count as key codes and how KeyCode converts them to and from names, error
 * texts and JSON numbers. Valid codes form two ranges, 0 to 164 and 224 to 251, which is 165 plus
 * 28 codes. from_u8 turns other bytes into None, whereas try_from_u8 and the JSON reader report an
 * error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "brinvex/src/keycode.hpp"

namespace brinvex {
namespace {

TEST(KeyCode, ValidSetHas193Codes) {
    int valid = 0;
    // The counter is wider than a byte because a std::uint8_t would wrap to 0 and never reach 256.
    for (unsigned byte = 0; byte < 256; ++byte) {
        const bool is_code = KeyCode::is_key_code(static_cast<std::uint8_t>(byte));
        valid += is_code ? 1 : 0;
        EXPECT_EQ(KeyCode::try_from_u8(static_cast<std::uint8_t>(byte)).has_value(), is_code) << byte;
        // Holds for invalid bytes too, since from_u8 maps them to None, which has a name.
        EXPECT_EQ(KeyCode::from_u8(static_cast<std::uint8_t>(byte)).name().empty(), false) << byte;
    }
    EXPECT_EQ(valid, 193);
}

TEST(KeyCode, FromU8KeepsCodesAndMapsOtherBytesToNone) {
    // The kept and dropped values sit on both sides of each range edge, such as 0xA4 and 0xA5.
    for (const std::uint8_t kept : {0x00, 0xA4, 0xE0, 0xFB}) {
        EXPECT_EQ(KeyCode::from_u8(kept).value(), kept);
    }
    for (const std::uint8_t dropped : {0xA5, 0xDF, 0xFC, 0xFF}) {
        EXPECT_EQ(KeyCode::from_u8(dropped), KeyCode::None);
    }
}

TEST(KeyCode, Names) {
    const std::vector<std::pair<KeyCode, std::string>> cases = {
        {KeyCode::None, "None"},       {KeyCode::A, "A"},
        {KeyCode::from_u8(0x1E), "Kb1"}, {KeyCode::from_u8(0x27), "Kb0"},
        {KeyCode::from_u8(0x2A), "BSpace"}, {KeyCode::from_u8(0x65), "Application"},
        {KeyCode::from_u8(0xA4), "ExSel"}, {KeyCode::from_u8(0xE0), "LCtrl"},
        {KeyCode::from_u8(0xE7), "RGui"},  {KeyCode::from_u8(0xE8), "MediaPlayPause"},
        {KeyCode::from_u8(0xFB), "MediaCalc"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(code.name(), name);
        EXPECT_EQ(KeyCode::from_name(name), code);
    }
    // Name lookup is case-sensitive, and an unknown name gives nullopt instead of None.
    EXPECT_EQ(KeyCode::from_name("a"), std::nullopt);
    EXPECT_EQ(KeyCode::Escape.value(), 0x29);
}

TEST(KeyCode, ErrorTextListsEveryCode) {
    // 200 lies in the gap between the two ranges. Besides the 192 separators in the list, the text
    // has one comma after the rejected number, which makes 193.
    const auto text = KeyCode::try_from_u8(200).error();
    EXPECT_TRUE(text.starts_with("invalid value: 200, expected one of: 0, 1, 2, 3, 4, ")) << text;
    EXPECT_NE(text.find(", 162, 163, 164, 224, 225, 226, "), std::string::npos);
    EXPECT_TRUE(text.ends_with(", 249, 250, 251")) << text;
    // 193 numbers, 192 separators.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 193);
    EXPECT_EQ(key_code_error(165), KeyCode::try_from_u8(165).error());
}

TEST(KeyCode, JsonForm) {
    EXPECT_EQ(json::write(KeyCode::A), "4");
    EXPECT_EQ(json::read_value<KeyCode>(164), KeyCode::ExSel);
    EXPECT_EQ(json::read_value<KeyCode>(251), KeyCode::MediaCalc);
    // These values fit in a byte but lie just outside a range, so the key code check rejects them.
    for (const int rejected : {165, 223, 252}) {
        EXPECT_EQ(json::read_value<KeyCode>(rejected).error(), key_code_error(static_cast<std::uint8_t>(rejected)));
    }
    // 256 fails the earlier byte range check and gets a different message, without the list of
    // codes.
    EXPECT_EQ(json::read_value<KeyCode>(256).error(), "invalid value: integer `256`, expected u8");
    // A number written as floating point is refused even when its value is whole.
    EXPECT_EQ(json::read_value<KeyCode>(4.0).error(), "invalid type: floating point `4.0`, expected u8");
}

}  // namespace
}  // namespace brinvex
