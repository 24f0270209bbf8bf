#pragma once
// The SE v2 pad's configuration as the web interface and the raw configuration text carry it: three
// Hall-effect keys, a side button, and a light record whose modes run from 0 to 3.

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "brinvex/src/fields.hpp"
#include "brinvex/src/keycode.hpp"
#include "brinvex/src/pad/config_types.hpp"
#include "brinvex/src/pad/lighting_mode.hpp"

namespace brinvexv2se {

using LightingMode = brinvex::pad::LightingMode<3>;
using KeyConfig = brinvex::pad::HallKey<brinvex::pad::KeyConfigName>;
using Light = brinvex::pad::FourFieldLight<LightingMode>;

struct Key {
    std::array<KeyConfig, 3> keys{};
    std::array<brinvex::KeyCode, 6> side_btn{};
    std::uint16_t jitters_elimination_time = 0;  // whole milliseconds
    bool continuous_report = false;
    bool kalman_filter = false;

    static constexpr std::string_view type_name = "Key";
    static constexpr auto fields = std::make_tuple(
        brinvex::field("keys", &Key::keys), brinvex::field("side_btn", &Key::side_btn),
        brinvex::field("jitters_elimination_time", &Key::jitters_elimination_time),
        brinvex::field("continuous_report", &Key::continuous_report),
        brinvex::field("kalman_filter", &Key::kalman_filter));
    bool operator==(const Key&) const = default;
};

// The root of the raw configuration text.
using Config = brinvex::pad::PadConfig<Key, Light>;

}  // namespace brinvexv2se
