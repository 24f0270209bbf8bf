/*
 * Checks the conversions between the interface's key and light configurations and the device
 * records, in both directions, together with the JSON form of the same types. The tests mostly
 * start from the default records, change a value or two and compare what comes out of the
 * conversion or the JSON reader. One table of field changes, kKeyFields, serves both the
 * conversion test and the JSON order test, so a new key field needs a row there.
 */
#include "brinvexv21se/src/convert.hpp"

#include <gtest/gtest.h>

#include "brinvex/src/json/json.hpp"
#include "brinvex/testing/field_order.hpp"

namespace brinvexv21se {
namespace {

using brinvex::KeyCode;
using brinvex::Rgb;
using brinvex::pad::LightingModeName;
constexpr KeyCode N = KeyCode::None;

TEST(SeV21Convert, PlainKeysAreTheSideButtonRecords) {
    Key key = *key_from_raw(default_raw_key());
    // The codes are out of order and repeated on purpose: key_to_raw puts the modifier first and
    // drops the second B, so B, RShift, B is stored as 0xE5, 0x05 and reads back as RShift, B.
    key.normal_keys[1].key_data = {KeyCode::B, KeyCode::RShift, KeyCode::B, N, N, N};
    key.hall_keys[2].press_percentage = 99;
    const raw::Keyboard keyboard = key_to_raw(key);
    EXPECT_EQ(keyboard.SideBtnKeyConfigs[1].KeyData, (std::array<std::uint8_t, 6>{0xE5, 0x05, 0, 0, 0, 0}));
    EXPECT_EQ(keyboard.KeyConfigs[2].PressPercentage, 99);
    const auto back = key_from_raw(keyboard);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->normal_keys[1].key_data, (std::array{KeyCode::RShift, KeyCode::B, N, N, N, N}));
    EXPECT_EQ(back->hall_keys[2].press_percentage, 99);
}

TEST(SeV21Convert, LightModesUpToTen) {
    raw::Light stored = default_raw_light();
    // Ten is the highest mode this pad accepts, and 11 below is the first one refused, so the pair
    // pins both sides of the limit.
    stored.led_mode = 10;
    ASSERT_TRUE(light_from_raw(stored));
    EXPECT_EQ(light_from_raw(stored)->lighting_mode, LightingMode(LightingModeName::TapToGlowMode));
    stored.led_mode = 11;
    EXPECT_EQ(light_from_raw(stored).error().to_string(), "config_data_check_failed, key: lighting_mode, data: 11");

    const Light light{{Rgb{255, 128, 0}, Rgb{}, Rgb{}}, LightingModeName::RainDropMode, 1, 2};
    // A colour is packed as 0xFF, red, green, blue: 255, 128, 0 becomes FF FF 80 00.
    EXPECT_EQ(light_to_raw(light).led_colors[0], 0xFFFF8000u);
    EXPECT_EQ(light_from_raw(light_to_raw(light)), light);
}

TEST(SeV21Convert, DefaultsAsTheInterfaceSeesThem) {
    const auto key = key_from_raw(default_raw_key());
    ASSERT_TRUE(key);
    // The three numbers are the press percentage, release percentage and dead zone of the default
    // record.
    EXPECT_EQ(key->hall_keys[0], (HallKeyConfig{10, 10, 20, {KeyCode::Z, N, N, N, N, N}}));
    EXPECT_EQ(key->normal_keys[0].key_data[0], KeyCode::Escape);
    EXPECT_EQ(key->normal_keys[1].key_data[0], KeyCode::F10);
    EXPECT_EQ(key->normal_keys[2].key_data[0], KeyCode::F11);
    EXPECT_EQ(key->jitters_elimination_time, 120);
    const auto light = light_from_raw(default_raw_light());
    ASSERT_TRUE(light);
    EXPECT_EQ(light->lighting_mode, LightingMode(LightingModeName::Solid));
    EXPECT_EQ(light->led_colors[1], (Rgb{255, 255, 255}));
}

TEST(SeV21Json, FieldNamesOfTheKey) {
    const Key key = *key_from_raw(default_raw_key());
    auto value = nlohmann::json::parse(brinvex::json::write(key));
    // Key codes are written as plain numbers, and unused places stay in the array as zeros; 41 is
    // Escape.
    EXPECT_EQ(value["normal_keys"][0].dump(), R"({"key_data":[41,0,0,0,0,0]})");
    EXPECT_EQ(brinvex::json::read_value<Key>(value), key);

    // side_btn is no field of this pad: it is skipped and normal_keys is missing.
    value["side_btn"] = value["normal_keys"];
    value.erase("normal_keys");
    EXPECT_EQ(brinvex::json::read_value<Key>(value).error(), "missing field `normal_keys`");

    // A struct may also be given as an array of its field values, so an empty array is refused for
    // its length and not for its type.
    EXPECT_EQ(brinvex::json::read_value<NormalKeyConfig>(nlohmann::json::parse("[]")).error(),
              "invalid length 0, expected struct NormalKeyConfig with 1 element");

    auto light = nlohmann::json::parse(brinvex::json::write(*light_from_raw(default_raw_light())));
    // The JSON reader checks the mode itself and lists the accepted values, a different message
    // from the one light_from_raw gives for the same 11.
    light["lighting_mode"] = 11;
    EXPECT_EQ(brinvex::json::read_value<Light>(light).error(),
              "invalid value: 11, expected one of: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10");
}

// Each field of the key configuration alone, as the interface and as the device record hold it.
const std::vector<field_order::ConversionCase<Key, raw::Keyboard>> kKeyFields = {
    {"hall_keys", [](Key& k) { k.hall_keys[2].release_percentage = 1; },
     [](raw::Keyboard& r) { r.KeyConfigs[2].ReleasePercentage = 1; }},
    {"normal_keys", [](Key& k) { k.normal_keys[1].key_data[0] = brinvex::KeyCode::A; },
     [](raw::Keyboard& r) { r.SideBtnKeyConfigs[1].KeyData[0] = 4; }},
    {"jitters_elimination_time", [](Key& k) { k.jitters_elimination_time = 1; },
     [](raw::Keyboard& r) { r.JittersEliminationTime = 1; }},
    {"continuous_report", [](Key& k) { k.continuous_report = true; }, [](raw::Keyboard& r) { r.ContinuousReport = true; }},
    {"kalman_filter", [](Key& k) { k.kalman_filter = true; }, [](raw::Keyboard& r) { r.KalmanFilter = true; }},
};

// A row makes the same change on both sides, such as KeyCode::A in the interface key and 4 in the
// record, so two fields swapped in either conversion show up under the field's name.
TEST(SeV21Convert, KeyFieldByFieldBothWays) {
    field_order::expect_conversion_fields(kKeyFields, key_to_raw, key_from_raw);
}

TEST(SeV21Json, FieldOrder) { field_order::expect_json_fields<Key>(field_order::interface_side(kKeyFields)); }

}  // namespace
}  // namespace brinvexv21se
