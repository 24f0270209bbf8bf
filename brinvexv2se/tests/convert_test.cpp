/*
 * Checks the SE v2 conversions between interface configuration and device record, and the JSON
 * reading and writing of the interface types. Most key tests share sample_key, whose codes are
 * already in normalised order, so it survives a trip through the record or through JSON unchanged.
 * The light tests work around the highest mode, 3, which the record conversion and the JSON reader
 * each enforce with a message of their own. The field table near the end serves both directions of
 * conversion and the JSON order.
 */
#include "brinvexv2se/src/convert.hpp"

#include <gtest/gtest.h>

#include "brinvex/src/json/json.hpp"
#include "brinvex/testing/field_order.hpp"

namespace brinvexv2se {
namespace {

using brinvex::KeyCode;
using brinvex::Rgb;
using brinvex::pad::LightingModeName;
constexpr KeyCode N = KeyCode::None;

// Holds edge values on purpose: a percentage of 255, an empty code list, a full list of six codes,
// and the largest 16-bit time. Shorter code lists are filled up with KeyCode::None. Keep modifiers
// first and codes unrepeated here, or the round-trip comparisons stop holding.
Key sample_key() {
    return Key{{KeyConfig{1, 2, 3, {KeyCode::LShift, KeyCode::A}}, KeyConfig{100, 100, 100, {}},
                KeyConfig{255, 0, 7, {KeyCode::A, KeyCode::B, KeyCode::C, KeyCode::D, KeyCode::E, KeyCode::F}}},
               {KeyCode::LCtrl, KeyCode::Escape},
               65535,
               true,
               false};
}

TEST(SeV2Convert, KeyBothWays) {
    const raw::Keyboard keyboard = key_to_raw(sample_key());
    // LShift is 0xE1 and A is 0x04; the places left empty become zeros.
    EXPECT_EQ(keyboard.KeyConfigs[0], (raw::KeyRTConfig{1, 2, 3, {0xE1, 0x04, 0, 0, 0, 0}}));
    EXPECT_EQ(keyboard.SideBtnKeyData, (std::array<std::uint8_t, 6>{0xE0, 0x29, 0, 0, 0, 0}));
    EXPECT_EQ(keyboard.JittersEliminationTime, 65535);
    EXPECT_TRUE(keyboard.ContinuousReport);
    EXPECT_FALSE(keyboard.KalmanFilter);
    EXPECT_EQ(key_from_raw(keyboard), sample_key());

    // Codes are normalised on the way out: the modifier first, the repeat dropped.
    Key messy = sample_key();
    messy.side_btn = {KeyCode::A, KeyCode::A, KeyCode::LCtrl, N, N, N};
    EXPECT_EQ(key_to_raw(messy).SideBtnKeyData, (std::array<std::uint8_t, 6>{0xE0, 0x04, 0, 0, 0, 0}));
    // The round trip gives the normalised list and not the one put in, so a key with untidy codes
    // does not compare equal after it.
    EXPECT_EQ(key_from_raw(key_to_raw(messy))->side_btn, (std::array{KeyCode::LCtrl, KeyCode::A, N, N, N, N}));
}

TEST(SeV2Convert, LightModesAboveThreeAreRefused) {
    const Light light{{Rgb{255, 128, 0}, Rgb{0, 0, 0}, Rgb{1, 2, 3}}, LightingModeName::Solid, 42, 900};
    const raw::Light stored = light_to_raw(light);
    // The top byte is set to 0xFF for every colour, so black is stored as 0xFF000000 and not as 0.
    EXPECT_EQ(stored, (raw::Light{{0xFFFF8000, 0xFF000000, 0xFF010203}, 3, 42, 900}));
    EXPECT_EQ(light_from_raw(stored), light);

    raw::Light four = stored;
    // The first mode above the limit; the error names the interface's field and the refused
    // number.
    four.led_mode = 4;
    const auto refused = light_from_raw(four);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "config_data_check_failed, key: lighting_mode, data: 4");

    raw::Light plain_top = stored;
    // The top byte is ignored when reading: 0x00FF8000 gives the same colour as 0xFFFF8000.
    plain_top.led_colors[0] = 0x00FF8000;
    EXPECT_EQ(light_from_raw(plain_top)->led_colors[0], (Rgb{255, 128, 0}));
}

TEST(SeV2Convert, DefaultsAsTheInterfaceSeesThem) {
    const auto key = key_from_raw(default_raw_key());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->keys[0], (KeyConfig{10, 10, 20, {KeyCode::Z, N, N, N, N, N}}));
    EXPECT_EQ(key->keys[1].key_data[0], KeyCode::X);
    EXPECT_EQ(key->keys[2].key_data[0], KeyCode::C);
    EXPECT_EQ(key->side_btn, (std::array{KeyCode::Escape, N, N, N, N, N}));
    EXPECT_EQ(key->jitters_elimination_time, 15);
    EXPECT_FALSE(key->continuous_report);
    EXPECT_TRUE(key->kalman_filter);

    const auto light = light_from_raw(default_raw_light());
    ASSERT_TRUE(light);
    const Rgb white{255, 255, 255};
    EXPECT_EQ(*light, (Light{{white, white, white}, LightingModeName::Solid, 50, 120}));
}

TEST(SeV2Json, KeyForms) {
    const std::string text = brinvex::json::write(sample_key());
    EXPECT_EQ(text.substr(0, 9), R"({"keys":[)");
    // Codes appear in decimal, so LCtrl and Escape, 0xE0 and 0x29, are 224 and 41. The match runs
    // to the closing brace, which fixes the order of the last four fields.
    EXPECT_NE(text.find(R"(],"side_btn":[224,41,0,0,0,0],"jitters_elimination_time":65535,)"
                        R"("continuous_report":true,"kalman_filter":false})"),
              std::string::npos);
    const auto parsed = nlohmann::json::parse(text);
    EXPECT_EQ(brinvex::json::read_value<Key>(parsed), sample_key());

    nlohmann::json array = nlohmann::json::array();
    // The array form has no names, so the values must be pushed in the order of Key's field list.
    for (const auto& name : {"keys", "side_btn", "jitters_elimination_time", "continuous_report", "kalman_filter"}) {
        array.push_back(parsed[name]);
    }
    EXPECT_EQ(brinvex::json::read_value<Key>(array), sample_key());
    nlohmann::json four = array;
    // Removes the last element, kalman_filter. A short array is refused even though the struct has
    // a default for that field.
    four.erase(4);
    EXPECT_EQ(brinvex::json::read_value<Key>(four).error(), "invalid length 4, expected struct Key with 5 elements");
    nlohmann::json six = array;
    six.push_back(1);
    EXPECT_FALSE(brinvex::json::read_value<Key>(six));

    nlohmann::json too_long = parsed;
    // One above the 16-bit limit: it must be refused, since cutting it down to 16 bits would
    // silently give 0.
    too_long["jitters_elimination_time"] = 65536;
    EXPECT_FALSE(brinvex::json::read_value<Key>(too_long));
}

TEST(SeV2Json, LightModeFourIsRefused) {
    auto light = nlohmann::json::parse(brinvex::json::write(*light_from_raw(default_raw_light())));
    light["lighting_mode"] = 4;
    EXPECT_EQ(brinvex::json::read_value<Light>(light).error(), "invalid value: 4, expected one of: 0, 1, 2, 3");
    // The same object with mode 3 is accepted, which shows that the mode alone caused the refusal
    // above.
    light["lighting_mode"] = 3;
    EXPECT_TRUE(brinvex::json::read_value<Light>(light));
}

TEST(SeV2Json, ConfigRoot) {
    const Config config{sample_key(), *light_from_raw(default_raw_light())};
    const std::string text = brinvex::json::write(config);
    EXPECT_EQ(text.substr(0, 8), R"({"key":{)");
    EXPECT_EQ(brinvex::json::read_value<Config>(nlohmann::json::parse(text)), config);
    // The array form applies to the root too: 1 is taken as the key field and refused for its type
    // before the missing light is reported.
    EXPECT_EQ(brinvex::json::read_value<Config>(nlohmann::json::parse("[1]")).error(),
              "invalid type: integer `1`, expected struct Key");
}

// Each field of the key configuration alone, as the interface and as the device record hold it.
const std::vector<field_order::ConversionCase<Key, raw::Keyboard>> kKeyFields = {
    {"keys", [](Key& k) { k.keys[2].release_percentage = 1; }, [](raw::Keyboard& r) { r.KeyConfigs[2].ReleasePercentage = 1; }},
    {"side_btn", [](Key& k) { k.side_btn[0] = brinvex::KeyCode::A; }, [](raw::Keyboard& r) { r.SideBtnKeyData[0] = 4; }},
    {"jitters_elimination_time", [](Key& k) { k.jitters_elimination_time = 1; },
     [](raw::Keyboard& r) { r.JittersEliminationTime = 1; }},
    {"continuous_report", [](Key& k) { k.continuous_report = true; }, [](raw::Keyboard& r) { r.ContinuousReport = true; }},
    {"kalman_filter", [](Key& k) { k.kalman_filter = true; }, [](raw::Keyboard& r) { r.KalmanFilter = true; }},
};

// Each row changes one field on both sides, so a conversion that confuses two of them, such as the
// two flags, is caught.
TEST(SeV2Convert, KeyFieldByFieldBothWays) { field_order::expect_conversion_fields(kKeyFields, key_to_raw, key_from_raw); }

TEST(SeV2Json, FieldOrder) { field_order::expect_json_fields<Key>(field_order::interface_side(kKeyFields)); }

}  // namespace
}  // namespace brinvexv2se
