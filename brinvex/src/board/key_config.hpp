#pragma once
// One key's travel settings in the rapid-trigger form, as the web interface, the presets and the
// raw-configuration text see them for the 64-key keyboard and the v3 pad. Values are in the units
// the device stores.

#include <cstdint>
#include <string_view>
#include <tuple>

#include "brinvex/src/fields.hpp"

namespace brinvex::board {

struct KeyConfig {
    std::uint8_t press_percentage = 0;
    std::uint8_t release_percentage = 0;
    std::uint8_t dead_zone = 0;
    std::uint8_t release_dead_zone = 0;
    bool rt_enabled = false;

    static constexpr std::string_view type_name = "KeyConfig";
    static constexpr auto fields = std::make_tuple(field("press_percentage", &KeyConfig::press_percentage),
                                                   field("release_percentage", &KeyConfig::release_percentage),
                                                   field("dead_zone", &KeyConfig::dead_zone),
                                                   field("release_dead_zone", &KeyConfig::release_dead_zone),
                                                   field("rt_enabled", &KeyConfig::rt_enabled));
    bool operator==(const KeyConfig&) const = default;
};

}  // namespace brinvex::board
