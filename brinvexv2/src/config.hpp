/*
 * Defines the value types that hold the pad's settings in readable form. Beside the members of
 * each struct stands a tuple that pairs them with their text names, and a member left out of it
 * has no name to be read or written under. Modes are held in a range-checked type and colours as
 * separate red, green and blue, while convert.cpp translates both structs to and from the raw
 * records.
 */
#pragma once
// The 4-key pad's configuration as the web interface and the raw configuration text carry it: four
// Hall-effect keys, and a light record with the settings of every lighting effect, modes 0 to 11.

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "brinvex/src/fields.hpp"
#include "brinvex/src/pad/config_types.hpp"
#include "brinvex/src/pad/lighting_mode.hpp"
#include "brinvex/src/records.hpp"

namespace brinvexv2 {

using LightingMode = brinvex::pad::LightingMode<11>;
using KeyConfig = brinvex::pad::HallKey<brinvex::pad::KeyConfigName>;
using brinvex::Rgb;

// key_from_raw fills this struct by position. The three flags share one type, so changing their
// order here alone would compile and mix them up.
struct Key {
    std::array<KeyConfig, 4> keys{};
    // The built-in default of 120 is therefore 15 ms, and the 16-bit maximum is a little under
    // 8192 ms.
    std::uint16_t jitters_elimination_time = 0;  // eighths of a millisecond
    bool continuous_report = false;
    bool kalman_filter = false;
    bool enable_hs = false;  // 8000 Hz polling

    static constexpr std::string_view type_name = "Key";
    // These strings are the names seen outside the program. A member can be renamed freely, but a
    // changed string no longer matches texts written under the old name.
    static constexpr auto fields = std::make_tuple(
        brinvex::field("keys", &Key::keys), brinvex::field("jitters_elimination_time", &Key::jitters_elimination_time),
        brinvex::field("continuous_report", &Key::continuous_report),
        brinvex::field("kalman_filter", &Key::kalman_filter), brinvex::field("enable_hs", &Key::enable_hs));
    bool operator==(const Key&) const = default;
};

// The effect parameters pass through in the device's own units.
struct Light {
    // Plain colours without a top byte: light_to_raw adds it and light_from_raw drops it.
    std::array<Rgb, 4> led_colors{};
    // Holds 0 to 11. A byte from the device has to pass a check to become one, which is why
    // light_from_raw can fail and light_to_raw cannot.
    LightingMode lighting_mode{};
    LightingMode lighting_mode_sleep{};
    std::uint8_t max_brightness = 0;
    // 16 bits allow up to 65535 s, a little over 18 hours.
    std::uint16_t sleep_time = 0;  // seconds
    // From here to increase_difficulty the values are copied unscaled and by position. Neighbours
    // of one type, such as max_keep_time and min_keep_time, would change places without a compile
    // error if the order differed from the raw record.
    std::uint16_t rainbow_flow_speed = 0;
    std::uint8_t color_change_rate = 0;
    bool is_flow_delay = false;
    std::uint16_t rainbow_speed = 0;
    std::uint16_t breathing_speed = 0;
    std::uint16_t max_keep_time = 0;
    std::uint16_t min_keep_time = 0;
    std::uint8_t breaths_before_color_switch = 0;
    std::uint16_t rain_drop_speed = 0;
    std::uint16_t random_rain_chance = 0;
    std::uint16_t tap_to_glow_speed = 0;
    std::uint8_t max_lum_freeze_time = 0;
    bool change_color_when_pressed = false;
    bool random_color_mode = false;
    std::uint16_t speed_light_mode_speed = 0;
    std::uint16_t attenuation_speed = 0;
    std::uint8_t increase_difficulty = 0;
    Rgb low_speed_color;
    Rgb high_speed_color;

    static constexpr std::string_view type_name = "Light";
    // The raw record calls the two modes led_mode and led_mode_sleep. light_from_raw passes the
    // names used here to its checks, so that a fault points to the spelling a user of the
    // interface knows.
    static constexpr auto fields = std::make_tuple(
        brinvex::field("led_colors", &Light::led_colors), brinvex::field("lighting_mode", &Light::lighting_mode),
        brinvex::field("lighting_mode_sleep", &Light::lighting_mode_sleep),
        brinvex::field("max_brightness", &Light::max_brightness), brinvex::field("sleep_time", &Light::sleep_time),
        brinvex::field("rainbow_flow_speed", &Light::rainbow_flow_speed),
        brinvex::field("color_change_rate", &Light::color_change_rate),
        brinvex::field("is_flow_delay", &Light::is_flow_delay), brinvex::field("rainbow_speed", &Light::rainbow_speed),
        brinvex::field("breathing_speed", &Light::breathing_speed),
        brinvex::field("max_keep_time", &Light::max_keep_time), brinvex::field("min_keep_time", &Light::min_keep_time),
        brinvex::field("breaths_before_color_switch", &Light::breaths_before_color_switch),
        brinvex::field("rain_drop_speed", &Light::rain_drop_speed),
        brinvex::field("random_rain_chance", &Light::random_rain_chance),
        brinvex::field("tap_to_glow_speed", &Light::tap_to_glow_speed),
        brinvex::field("max_lum_freeze_time", &Light::max_lum_freeze_time),
        brinvex::field("change_color_when_pressed", &Light::change_color_when_pressed),
        brinvex::field("random_color_mode", &Light::random_color_mode),
        brinvex::field("speed_light_mode_speed", &Light::speed_light_mode_speed),
        brinvex::field("attenuation_speed", &Light::attenuation_speed),
        brinvex::field("increase_difficulty", &Light::increase_difficulty),
        brinvex::field("low_speed_color", &Light::low_speed_color),
        brinvex::field("high_speed_color", &Light::high_speed_color));
    bool operator==(const Light&) const = default;
};

// The root of the raw configuration text.
using Config = brinvex::pad::PadConfig<Key, Light>;

}  // namespace brinvexv2
