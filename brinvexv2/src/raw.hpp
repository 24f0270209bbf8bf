/*
 * Declares the records in the form in which they are encoded for the pad, with functions to encode
 * and decode them. Each struct has three parallel parts: the members, a tuple giving each its
 * short map key, and a list of long names for debug text. They have to be edited together and kept
 * in one order. The members are plain numbers and flags, so a decoded record may still hold a
 * lighting mode that convert.cpp refuses.
 */
#pragma once
// The 4-key pad's device records, stored on the pad as CBOR maps with short keys. Colour words are
// 0x00RRGGBB as written.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>

#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/device_error.hpp"
#include "brinvex/src/pad/raw_records.hpp"
#include "brinvex/src/pad/record_codec.hpp"
#include "common/result.hpp"

namespace brinvexv2::raw {

using brinvex::pad::raw::KeyRTConfig;

struct Keyboard {
    std::array<KeyRTConfig, 4> KeyConfigs{};
    // Copied from Key without scaling, so it is in eighths of a millisecond as well.
    std::uint16_t JittersEliminationTime = 0;
    bool ContinuousReport = false;
    bool KalmanFilter = false;
    bool EnableHS = false;

    static constexpr std::string_view cbor_name = "Keyboard";
    // The short keys are the stored format. Renaming a member is harmless, but a changed key no
    // longer matches a record already on the pad.
    static constexpr auto cbor_fields = std::make_tuple(
        brinvex::cbor::field("ks", &Keyboard::KeyConfigs), brinvex::cbor::field("jet", &Keyboard::JittersEliminationTime),
        brinvex::cbor::field("cr", &Keyboard::ContinuousReport), brinvex::cbor::field("kf", &Keyboard::KalmanFilter),
        brinvex::cbor::field("ehs", &Keyboard::EnableHS));
    // One name for each entry above, in the same order. A surplus name fails to compile, but a
    // missing one would leave an empty name at the end.
    static constexpr std::array<std::string_view, 5> debug_names{"KeyConfigs", "JittersEliminationTime",
                                                                 "ContinuousReport", "KalmanFilter", "EnableHS"};
    bool operator==(const Keyboard&) const = default;
};

struct Light {
    // Debug text shows these words in decimal, so pure green, 0x00FF00, appears as 65280.
    std::array<std::uint32_t, 4> led_colors{};
    // The type admits values up to 255; 12 and above are turned away later, in light_from_raw.
    std::uint8_t led_mode = 0;
    std::uint8_t led_mode_sleep = 0;
    std::uint8_t max_brightness = 0;
    std::uint16_t sleep_time = 0;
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
    std::uint32_t low_speed_color = 0;
    std::uint32_t high_speed_color = 0;

    static constexpr std::string_view cbor_name = "Light";
    // Keys must be unique within the map, and they are not all initials: max_keep_time is "akt"
    // and min_keep_time is "ikt", which keeps the two apart, and led_mode is "km".
    static constexpr auto cbor_fields = std::make_tuple(
        brinvex::cbor::field("c", &Light::led_colors), brinvex::cbor::field("km", &Light::led_mode),
        brinvex::cbor::field("kms", &Light::led_mode_sleep), brinvex::cbor::field("mb", &Light::max_brightness),
        brinvex::cbor::field("st", &Light::sleep_time), brinvex::cbor::field("rfs", &Light::rainbow_flow_speed),
        brinvex::cbor::field("ccr", &Light::color_change_rate), brinvex::cbor::field("fd", &Light::is_flow_delay),
        brinvex::cbor::field("rs", &Light::rainbow_speed), brinvex::cbor::field("bs", &Light::breathing_speed),
        brinvex::cbor::field("akt", &Light::max_keep_time), brinvex::cbor::field("ikt", &Light::min_keep_time),
        brinvex::cbor::field("bcs", &Light::breaths_before_color_switch),
        brinvex::cbor::field("rds", &Light::rain_drop_speed), brinvex::cbor::field("rrc", &Light::random_rain_chance),
        brinvex::cbor::field("tgs", &Light::tap_to_glow_speed), brinvex::cbor::field("lft", &Light::max_lum_freeze_time),
        brinvex::cbor::field("cwp", &Light::change_color_when_pressed),
        brinvex::cbor::field("rcm", &Light::random_color_mode),
        brinvex::cbor::field("slms", &Light::speed_light_mode_speed),
        brinvex::cbor::field("as", &Light::attenuation_speed), brinvex::cbor::field("id", &Light::increase_difficulty),
        brinvex::cbor::field("lsc", &Light::low_speed_color), brinvex::cbor::field("hsc", &Light::high_speed_color));
    // The size is fixed at 24 to match the entries of cbor_fields, so a new member means a change
    // to this number too.
    static constexpr std::array<std::string_view, 24> debug_names{
        "led_colors",        "led_mode",
        "led_mode_sleep",    "max_brightness",
        "sleep_time",        "rainbow_flow_speed",
        "color_change_rate", "is_flow_delay",
        "rainbow_speed",     "breathing_speed",
        "max_keep_time",     "min_keep_time",
        "breaths_before_color_switch", "rain_drop_speed",
        "random_rain_chance", "tap_to_glow_speed",
        "max_lum_freeze_time", "change_color_when_pressed",
        "random_color_mode", "speed_light_mode_speed",
        "attenuation_speed", "increase_difficulty",
        "low_speed_color",   "high_speed_color"};
    // Compares colour words with their top byte: 0xFFFF8000 and 0x00FF8000 differ here although
    // both read as the same Rgb.
    bool operator==(const Light&) const = default;
};

// The encoded length depends on the values, since CBOR has shorter forms for small numbers: 15
// takes one byte, 120 two and 500 three. Code that sends the result cannot assume a fixed size.
inline brinvex::cbor::Bytes encode_keyboard(const Keyboard& keyboard) { return brinvex::cbor::encode(keyboard); }
inline brinvex::cbor::Bytes encode_light(const Light& light) { return brinvex::cbor::encode(light); }

// The record at the start of reply data; a reading failure is ConfigCborParseFailed.
inline brinvex::Result<Keyboard, brinvex::DeviceError> decode_keyboard(std::span<const std::uint8_t> data) {
    return brinvex::pad::decode_record<Keyboard>(data);
}
inline brinvex::Result<Light, brinvex::DeviceError> decode_light(std::span<const std::uint8_t> data) {
    // A record of another shape is an error and is not filled up with defaults; the tests feed in
    // a light record with three colours and expect a failure.
    return brinvex::pad::decode_record<Light>(data);
}

}  // namespace brinvexv2::raw
