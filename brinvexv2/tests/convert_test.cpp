/*
 * Checks the conversions between the interface's light and key settings and the device records, in
 * both directions, then the reading of the same settings from JSON. sample_light() is the common
 * input of the whole-record conversion test and the first JSON test, while kLightFields drives the
 * field-by-field checks of both groups. The JSON tests write a valid value, alter the parsed copy
 * and compare the error that reading it gives.
 */
#include "brinvexv2/src/convert.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "brinvex/src/json/json.hpp"
#include "brinvex/testing/field_order.hpp"

namespace brinvexv2 {
namespace {

using brinvex::KeyCode;
using brinvex::pad::LightingModeName;
constexpr KeyCode N = KeyCode::None;

// Every field distinct, so a field copied into the wrong place shows.
Light sample_light() {
    Light l;
    // Unequal channels such as 1, 2, 3 would come back as 3, 2, 1 if red and blue were swapped;
    // the black third colour covers a zero word.
    l.led_colors = {Rgb{255, 128, 0}, Rgb{1, 2, 3}, Rgb{}, Rgb{255, 255, 255}};
    l.lighting_mode = LightingModeName::SpeedLightMode;
    l.lighting_mode_sleep = LightingModeName::Error;
    l.max_brightness = 3;
    l.sleep_time = 4;
    l.rainbow_flow_speed = 5;
    l.color_change_rate = 6;
    l.is_flow_delay = true;
    l.rainbow_speed = 7;
    l.breathing_speed = 8;
    l.max_keep_time = 9;
    l.min_keep_time = 10;
    l.breaths_before_color_switch = 11;
    l.rain_drop_speed = 12;
    l.random_rain_chance = 13;
    l.tap_to_glow_speed = 14;
    l.max_lum_freeze_time = 15;
    // A false between two true flags: were it true as well, swapping it with random_color_mode
    // would go unseen.
    l.change_color_when_pressed = false;
    l.random_color_mode = true;
    l.speed_light_mode_speed = 16;
    l.attenuation_speed = 17;
    l.increase_difficulty = 18;
    l.low_speed_color = Rgb{0, 0, 255};
    l.high_speed_color = Rgb{9, 8, 7};
    return l;
}

TEST(FourKeyConvert, LightBothWays) {
    const raw::Light stored = light_to_raw(sample_light());
    // Colours pack as 0x00RRGGBB: 255, 128, 0 is 0xFF, 0x80, 0x00 and so 0x00FF8000. The top byte
    // is written as zero.
    EXPECT_EQ(stored.led_colors, (std::array<std::uint32_t, 4>{0x00FF8000, 0x00010203, 0, 0x00FFFFFF}));
    EXPECT_EQ(stored.led_mode, 11);
    EXPECT_EQ(stored.led_mode_sleep, 2);
    EXPECT_EQ(stored.low_speed_color, 0x0000FFu);
    EXPECT_EQ(stored.high_speed_color, 0x00090807u);
    EXPECT_EQ(stored.increase_difficulty, 18);
    EXPECT_EQ(light_from_raw(stored), sample_light());

    // On reading, the top byte of a colour word is ignored: 0xFFFF8000 and 0x00FF8000 both give
    // 255, 128, 0. A stored word with that byte set therefore does not survive a read followed by
    // a write unchanged.
    raw::Light with_top = stored;
    with_top.led_colors[0] = 0xFFFF8000;
    with_top.high_speed_color = 0x77090807;
    EXPECT_EQ(light_from_raw(with_top), sample_light());
}

// Each field of the light alone, as the interface holds it and as the device record holds it; the
// order is that of both records.
const std::vector<field_order::ConversionCase<Light, raw::Light>> kLightFields = {
    {"led_colors", [](Light& l) { l.led_colors[1] = Rgb{1, 2, 3}; }, [](raw::Light& r) { r.led_colors[1] = 0x010203; }},
    {"lighting_mode", [](Light& l) { l.lighting_mode = LightingModeName::Solid; }, [](raw::Light& r) { r.led_mode = 3; }},
    {"lighting_mode_sleep", [](Light& l) { l.lighting_mode_sleep = LightingModeName::Solid; },
     [](raw::Light& r) { r.led_mode_sleep = 3; }},
    {"max_brightness", [](Light& l) { l.max_brightness = 1; }, [](raw::Light& r) { r.max_brightness = 1; }},
    {"sleep_time", [](Light& l) { l.sleep_time = 1; }, [](raw::Light& r) { r.sleep_time = 1; }},
    {"rainbow_flow_speed", [](Light& l) { l.rainbow_flow_speed = 1; }, [](raw::Light& r) { r.rainbow_flow_speed = 1; }},
    {"color_change_rate", [](Light& l) { l.color_change_rate = 1; }, [](raw::Light& r) { r.color_change_rate = 1; }},
    {"is_flow_delay", [](Light& l) { l.is_flow_delay = true; }, [](raw::Light& r) { r.is_flow_delay = true; }},
    {"rainbow_speed", [](Light& l) { l.rainbow_speed = 1; }, [](raw::Light& r) { r.rainbow_speed = 1; }},
    {"breathing_speed", [](Light& l) { l.breathing_speed = 1; }, [](raw::Light& r) { r.breathing_speed = 1; }},
    {"max_keep_time", [](Light& l) { l.max_keep_time = 1; }, [](raw::Light& r) { r.max_keep_time = 1; }},
    {"min_keep_time", [](Light& l) { l.min_keep_time = 1; }, [](raw::Light& r) { r.min_keep_time = 1; }},
    {"breaths_before_color_switch", [](Light& l) { l.breaths_before_color_switch = 1; },
     [](raw::Light& r) { r.breaths_before_color_switch = 1; }},
    {"rain_drop_speed", [](Light& l) { l.rain_drop_speed = 1; }, [](raw::Light& r) { r.rain_drop_speed = 1; }},
    {"random_rain_chance", [](Light& l) { l.random_rain_chance = 1; }, [](raw::Light& r) { r.random_rain_chance = 1; }},
    {"tap_to_glow_speed", [](Light& l) { l.tap_to_glow_speed = 1; }, [](raw::Light& r) { r.tap_to_glow_speed = 1; }},
    {"max_lum_freeze_time", [](Light& l) { l.max_lum_freeze_time = 1; }, [](raw::Light& r) { r.max_lum_freeze_time = 1; }},
    {"change_color_when_pressed", [](Light& l) { l.change_color_when_pressed = true; },
     [](raw::Light& r) { r.change_color_when_pressed = true; }},
    {"random_color_mode", [](Light& l) { l.random_color_mode = true; }, [](raw::Light& r) { r.random_color_mode = true; }},
    {"speed_light_mode_speed", [](Light& l) { l.speed_light_mode_speed = 1; },
     [](raw::Light& r) { r.speed_light_mode_speed = 1; }},
    {"attenuation_speed", [](Light& l) { l.attenuation_speed = 1; }, [](raw::Light& r) { r.attenuation_speed = 1; }},
    {"increase_difficulty", [](Light& l) { l.increase_difficulty = 1; }, [](raw::Light& r) { r.increase_difficulty = 1; }},
    {"low_speed_color", [](Light& l) { l.low_speed_color = Rgb{1, 2, 3}; },
     [](raw::Light& r) { r.low_speed_color = 0x010203; }},
    {"high_speed_color", [](Light& l) { l.high_speed_color = Rgb{1, 2, 3}; },
     [](raw::Light& r) { r.high_speed_color = 0x010203; }},
};

TEST(FourKeyConvert, FieldByFieldBothWays) {
    // One row per light field. The same number stands in the map head of the encoded light record,
    // so a new field needs a row here and a new count.
    ASSERT_EQ(kLightFields.size(), 24u);
    field_order::expect_conversion_fields(kLightFields, light_to_raw, light_from_raw);
    // The two types are spelled out because a braced list has no type of its own to deduce them
    // from, unlike kLightFields above.
    field_order::expect_conversion_fields<Key, raw::Keyboard>(
        {
            {"keys", [](Key& k) { k.keys[1].dead_zone = 1; }, [](raw::Keyboard& r) { r.KeyConfigs[1].DeadZone = 1; }},
            {"jitters_elimination_time", [](Key& k) { k.jitters_elimination_time = 1; },
             [](raw::Keyboard& r) { r.JittersEliminationTime = 1; }},
            {"continuous_report", [](Key& k) { k.continuous_report = true; },
             [](raw::Keyboard& r) { r.ContinuousReport = true; }},
            {"kalman_filter", [](Key& k) { k.kalman_filter = true; }, [](raw::Keyboard& r) { r.KalmanFilter = true; }},
            {"enable_hs", [](Key& k) { k.enable_hs = true; }, [](raw::Keyboard& r) { r.EnableHS = true; }},
        },
        key_to_raw, key_from_raw);
}

TEST(FourKeyConvert, LightingModesAreCheckedAwakeModeFirst) {
    struct Case {
        std::uint8_t mode;
        std::uint8_t sleep_mode;
        const char* error;  // nullptr: converts
    };
    // Mode 11 is the highest accepted and 12 the first refused. With 12 in both places the error
    // names lighting_mode, which shows that the awake mode is checked before the sleep mode; 255
    // with 200 shows the same far beyond the limit.
    for (const auto& c : {Case{11, 11, nullptr}, Case{11, 12, "config_data_check_failed, key: lighting_mode_sleep, data: 12"},
                          Case{12, 0, "config_data_check_failed, key: lighting_mode, data: 12"},
                          Case{12, 12, "config_data_check_failed, key: lighting_mode, data: 12"},
                          Case{255, 200, "config_data_check_failed, key: lighting_mode, data: 255"}}) {
        raw::Light stored = default_raw_light();
        stored.led_mode = c.mode;
        stored.led_mode_sleep = c.sleep_mode;
        const auto light = light_from_raw(stored);
        if (c.error == nullptr) {
            ASSERT_TRUE(light);
            EXPECT_EQ(light->lighting_mode.value(), c.mode);
            EXPECT_EQ(light->lighting_mode_sleep.value(), c.sleep_mode);
        } else {
            // The modes are std::uint8_t, which a stream prints as characters; the casts make the
            // message show numbers.
            ASSERT_FALSE(light) << int(c.mode) << " " << int(c.sleep_mode);
            EXPECT_EQ(light.error().to_string(), c.error);
        }
    }
}

TEST(FourKeyConvert, KeyBothWays) {
    // The second key lists A before the modifier LAlt, an order that the conversion changes. The
    // third key is left empty, and the fourth holds 255, the largest byte value, in its three
    // numbers.
    const Key key{{KeyConfig{1, 2, 3, {KeyCode::RGui}}, KeyConfig{4, 5, 6, {KeyCode::A, KeyCode::LAlt}},
                   KeyConfig{}, KeyConfig{255, 255, 255, {KeyCode::Z}}},
                  8 * 25,
                  true,
                  false,
                  true};
    const raw::Keyboard keyboard = key_to_raw(key);
    EXPECT_EQ(keyboard.KeyConfigs[0].KeyData, (std::array<std::uint8_t, 6>{0xE7, 0, 0, 0, 0, 0}));
    // The modifier is stored first: A, LAlt goes in as 0x04, 0xE2 and is stored as 0xE2, 0x04.
    // Unused slots are zero.
    EXPECT_EQ(keyboard.KeyConfigs[1].KeyData, (std::array<std::uint8_t, 6>{0xE2, 0x04, 0, 0, 0, 0}));
    EXPECT_EQ(keyboard.JittersEliminationTime, 200);
    EXPECT_TRUE(keyboard.EnableHS);
    const auto back = key_from_raw(keyboard);
    ASSERT_TRUE(back);
    // Reading keeps the stored order, so this key returns as LAlt, A and does not equal the one it
    // started from. Whole-key equality is therefore checked on the fourth key, whose single code
    // has no order to lose.
    EXPECT_EQ(back->keys[1].key_data, (std::array{KeyCode::LAlt, KeyCode::A, N, N, N, N}));
    EXPECT_EQ(back->keys[3], key.keys[3]);
    EXPECT_TRUE(back->enable_hs);
    EXPECT_TRUE(back->continuous_report);
    EXPECT_FALSE(back->kalman_filter);
}

TEST(FourKeyConvert, DefaultsAsTheInterfaceSeesThem) {
    const auto key = key_from_raw(default_raw_key());
    ASSERT_TRUE(key);
    const std::array expected_codes{KeyCode::Z, KeyCode::X, KeyCode::C, KeyCode::V};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(key->keys[i], (KeyConfig{8, 8, 15, {expected_codes[i], N, N, N, N, N}})) << i;
    }
    EXPECT_EQ(key->jitters_elimination_time, 120);
    EXPECT_TRUE(key->enable_hs);

    const auto light = light_from_raw(default_raw_light());
    ASSERT_TRUE(light);
    EXPECT_EQ(light->led_colors[3], (Rgb{255, 255, 255}));
    EXPECT_EQ(light->lighting_mode, LightingMode(LightingModeName::BreatheGlowMode));
    EXPECT_EQ(light->lighting_mode_sleep, LightingMode(LightingModeName::Off));
    EXPECT_EQ(light->low_speed_color, (Rgb{255, 255, 255}));
    EXPECT_EQ(light->high_speed_color, (Rgb{255, 0, 0}));
    // Writing the defaults back gives the same record, which holds because no default colour has
    // its top byte set.
    EXPECT_EQ(light_to_raw(*light), default_raw_light());
}

TEST(FourKeyJson, LightFieldsAreReadInNameOrder) {
    const auto base = nlohmann::json::parse(brinvex::json::write(sample_light()));
    EXPECT_EQ(brinvex::json::read_value<Light>(base), sample_light());

    // nlohmann::json keeps object members sorted by name, so attenuation_speed comes before
    // tap_to_glow_speed, though the light record has them the other way round. Both values exceed
    // 65535, and the error must mention the first in name order, 70000.
    auto two_wide = base;
    two_wide["tap_to_glow_speed"] = 80000;
    two_wide["attenuation_speed"] = 70000;
    auto wide = brinvex::json::read_value<Light>(two_wide);
    ASSERT_FALSE(wide);
    EXPECT_NE(wide.error().find("70000"), std::string::npos) << wide.error();

    // An out-of-range value is reported ahead of an absent field here: sleep_time is gone, yet the
    // error is about the 70000 in rain_drop_speed.
    auto absent_and_wide = base;
    absent_and_wide.erase("sleep_time");
    absent_and_wide["rain_drop_speed"] = 70000;
    auto range = brinvex::json::read_value<Light>(absent_and_wide);
    ASSERT_FALSE(range);
    EXPECT_NE(range.error().find("70000"), std::string::npos) << range.error();

    auto no_sleep_mode = base;
    no_sleep_mode.erase("lighting_mode_sleep");
    EXPECT_EQ(brinvex::json::read_value<Light>(no_sleep_mode).error(), "missing field `lighting_mode_sleep`");

    // 12 is one past the highest mode. The JSON reader refuses it in its own words, listing the
    // valid numbers, and not with the device error that light_from_raw gives for the same mode.
    auto sleep_twelve = base;
    sleep_twelve["lighting_mode_sleep"] = 12;
    EXPECT_EQ(brinvex::json::read_value<Light>(sleep_twelve).error(),
              "invalid value: 12, expected one of: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11");
}

TEST(FourKeyJson, FieldOrder) {
    // interface_side() takes the interface half of the conversion table, so a light field added
    // there is covered here as well.
    field_order::expect_json_fields<Light>(field_order::interface_side(kLightFields));
    field_order::expect_json_fields<Key>({
        {"keys", [](Key& k) { k.keys[0].dead_zone = 1; }},
        {"jitters_elimination_time", [](Key& k) { k.jitters_elimination_time = 1; }},
        {"continuous_report", [](Key& k) { k.continuous_report = true; }},
        {"kalman_filter", [](Key& k) { k.kalman_filter = true; }},
        {"enable_hs", [](Key& k) { k.enable_hs = true; }},
    });
}

TEST(FourKeyJson, KeyNeedsFourKeys) {
    auto key = nlohmann::json::parse(brinvex::json::write(*key_from_raw(default_raw_key())));
    EXPECT_TRUE(brinvex::json::read_value<Key>(key));
    // Drops the last key by index. The unaltered value was accepted just above, so the refusal
    // comes from the length alone.
    key["keys"].erase(3);
    EXPECT_EQ(brinvex::json::read_value<Key>(key).error(), "invalid length 3, expected an array of length 4");
}

}  // namespace
}  // namespace brinvexv2
