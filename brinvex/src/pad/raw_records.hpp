#pragma once
// Device records that the small pads share: one Hall-effect key, and the four-entry light record of
// the SE v2 and SE v2.1 pads. The family modules name them as their own (brinvexv2se::raw::Light).

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "brinvex/src/cbor/record.hpp"

namespace brinvex::pad::raw {

struct KeyRTConfig {
    std::uint8_t PressPercentage = 0;
    std::uint8_t ReleasePercentage = 0;
    std::uint8_t DeadZone = 0;
    std::array<std::uint8_t, 6> KeyData{};

    static constexpr std::string_view cbor_name = "KeyRTConfig";
    static constexpr auto cbor_fields = std::make_tuple(
        cbor::field("pp", &KeyRTConfig::PressPercentage), cbor::field("rp", &KeyRTConfig::ReleasePercentage),
        cbor::field("dz", &KeyRTConfig::DeadZone), cbor::field("kd", &KeyRTConfig::KeyData));
    static constexpr std::array<std::string_view, 4> debug_names{"PressPercentage", "ReleasePercentage", "DeadZone",
                                                                 "KeyData"};
    bool operator==(const KeyRTConfig&) const = default;
};

// The light record of the SE v2 and SE v2.1 pads. Colour words are 0xFFRRGGBB as written.
struct SeLight {
    std::array<std::uint32_t, 3> led_colors{};
    std::uint8_t led_mode = 0;
    std::uint8_t max_brightness = 0;
    std::uint16_t sleep_time = 0;

    static constexpr std::string_view cbor_name = "Light";
    static constexpr auto cbor_fields =
        std::make_tuple(cbor::field("c", &SeLight::led_colors), cbor::field("km", &SeLight::led_mode),
                        cbor::field("mb", &SeLight::max_brightness), cbor::field("st", &SeLight::sleep_time));
    static constexpr std::array<std::string_view, 4> debug_names{"led_colors", "led_mode", "max_brightness",
                                                                 "sleep_time"};
    bool operator==(const SeLight&) const = default;
};

}  // namespace brinvex::pad::raw
