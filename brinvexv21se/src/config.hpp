#pragma once
// The SE v2.1 pad's configuration as the web interface and the raw configuration text carry it:
// three Hall-effect keys, three plain keys, and a light record whose modes run from 0 to 10.

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "brinvex/src/fields.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "brinvex/src/keycode.hpp"
#include "brinvex/src/pad/config_types.hpp"
#include "brinvex/src/pad/lighting_mode.hpp"

namespace brinvexv21se {

using LightingMode = brinvex::pad::LightingMode<10>;
using HallKeyConfig = brinvex::pad::HallKey<brinvex::pad::HallKeyConfigName>;
using Light = brinvex::pad::FourFieldLight<LightingMode>;

// A plain key: only the codes it sends.
struct NormalKeyConfig {
    std::array<brinvex::KeyCode, 6> key_data{};

    static constexpr std::string_view type_name = "NormalKeyConfig";
    static constexpr auto fields = std::make_tuple(brinvex::field("key_data", &NormalKeyConfig::key_data));
    bool operator==(const NormalKeyConfig&) const = default;
};

struct Key {
    std::array<HallKeyConfig, 3> hall_keys{};
    std::array<NormalKeyConfig, 3> normal_keys{};
    std::uint16_t jitters_elimination_time = 0;  // eighths of a millisecond
    bool continuous_report = false;
    bool kalman_filter = false;

    static constexpr std::string_view type_name = "Key";
    static constexpr auto fields = std::make_tuple(
        brinvex::field("hall_keys", &Key::hall_keys), brinvex::field("normal_keys", &Key::normal_keys),
        brinvex::field("jitters_elimination_time", &Key::jitters_elimination_time),
        brinvex::field("continuous_report", &Key::continuous_report),
        brinvex::field("kalman_filter", &Key::kalman_filter));
    bool operator==(const Key&) const = default;
};

// The root of the raw configuration text.
using Config = brinvex::pad::PadConfig<Key, Light>;

}  // namespace brinvexv21se
