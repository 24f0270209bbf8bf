#pragma once
// Interface configuration types that several small pads share: the four-field key record
// (KeyConfig of the SE v2 and 4-key pads, HallKeyConfig of the SE v2.1 pad) and the four-field light
// record of the SE v2 and SE v2.1 pads, and the root of a pad's raw configuration text. Their JSON
// and TOML forms come from the field tables.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "brinvex/src/fields.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "brinvex/src/keycode.hpp"
#include "brinvex/src/pad/lighting_mode.hpp"
#include "brinvex/src/pad/lighting_mode_json.hpp"
#include "brinvex/src/pad/lighting_mode_toml.hpp"
#include "brinvex/src/records.hpp"
#include "brinvex/src/toml/toml.hpp"
#include "common/result.hpp"

namespace brinvex::pad {

struct KeyConfigName {
    static constexpr std::string_view value = "KeyConfig";
};
struct HallKeyConfigName {
    static constexpr std::string_view value = "HallKeyConfig";
};

// One Hall-effect key. `Name` only sets the type name the readers' texts use.
template <class Name>
struct HallKey {
    std::uint8_t press_percentage = 0;
    std::uint8_t release_percentage = 0;
    std::uint8_t dead_zone = 0;
    std::array<KeyCode, 6> key_data{};  // KeyCode None marks an empty slot

    static constexpr std::string_view type_name = Name::value;
    static constexpr auto fields = std::make_tuple(field("press_percentage", &HallKey::press_percentage),
                                                   field("release_percentage", &HallKey::release_percentage),
                                                   field("dead_zone", &HallKey::dead_zone),
                                                   field("key_data", &HallKey::key_data));
    bool operator==(const HallKey&) const = default;
};

// The light configuration of the SE v2 and SE v2.1 pads; they differ only in the lighting modes.
template <class Mode>
struct FourFieldLight {
    std::array<Rgb, 3> led_colors{};
    Mode lighting_mode{};
    std::uint8_t max_brightness = 0;
    std::uint16_t sleep_time = 0;  // seconds

    static constexpr std::string_view type_name = "Light";
    static constexpr auto fields = std::make_tuple(field("led_colors", &FourFieldLight::led_colors),
                                                   field("lighting_mode", &FourFieldLight::lighting_mode),
                                                   field("max_brightness", &FourFieldLight::max_brightness),
                                                   field("sleep_time", &FourFieldLight::sleep_time));
    bool operator==(const FourFieldLight&) const = default;
};

// The root of a pad's raw configuration text: its key and its light configuration.
template <class Key, class Light>
struct PadConfig {
    Key key;
    Light light;

    static constexpr std::string_view type_name = "Config";
    static constexpr auto fields = std::make_tuple(field("key", &PadConfig::key), field("light", &PadConfig::light));
    bool operator==(const PadConfig&) const = default;

    // The raw configuration text and back.
    std::string to_toml() const { return toml::write_document(*this); }
    static Result<PadConfig, std::string> from_toml(std::string_view text) {
        return toml::read_document<PadConfig>(text);
    }
};

}  // namespace brinvex::pad
