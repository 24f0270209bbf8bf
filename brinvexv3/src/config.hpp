#pragma once
// The v3 pad's configuration as the web interface and the raw-configuration text see it. The device
// stores a compact record instead (brinvexv3/src/cbor.hpp); brinvexv3/src/conversions.hpp converts
// between the two. All values are in the units the device stores.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "brinvex/src/board/config_root.hpp"
#include "brinvex/src/board/key_config.hpp"
#include "brinvex/src/fields.hpp"
#include "brinvex/src/keyvalue.hpp"
#include "brinvex/src/records.hpp"

namespace brinvexv3 {

inline constexpr std::size_t kHallKeyCount = 4;  // keys with travel settings and live values
inline constexpr std::size_t kBoundKeyCount = 7;  // keys with bindings: the Hall keys and three plain keys
inline constexpr std::size_t kLayerCount = 3;

namespace config {

// One key's travel settings in the rapid-trigger form.
using brinvex::board::KeyConfig;

// Entry i is key i; within it, entry j is the key's binding on layer j.
using Layer = std::array<std::array<brinvex::KeyValue, kLayerCount>, kBoundKeyCount>;

struct Device {
    std::array<KeyConfig, kHallKeyCount> keys{};
    Layer layer{};
    std::uint16_t jitters_elimination_time = 0;
    bool high_reportrate = false;
    bool key_proof = false;
    bool auto_calibration = false;
    std::uint8_t hall_filter = 0;
    std::uint8_t max_brightness = 0;
    brinvex::Rgb led_color{};
    std::vector<brinvex::SOCDKeyPairs> socd_key_pairs;  // any length; at most 5 reach the device

    static constexpr std::string_view type_name = "Device";
    static constexpr auto fields = std::make_tuple(
        brinvex::field("keys", &Device::keys, brinvex::array_size_wording),
        brinvex::field("layer", &Device::layer, brinvex::array_size_wording),
        brinvex::field("jitters_elimination_time", &Device::jitters_elimination_time),
        brinvex::field("high_reportrate", &Device::high_reportrate),
        brinvex::field("key_proof", &Device::key_proof),
        brinvex::field("auto_calibration", &Device::auto_calibration),
        brinvex::field("hall_filter", &Device::hall_filter),
        brinvex::field("max_brightness", &Device::max_brightness),
        brinvex::field("led_color", &Device::led_color),
        brinvex::field("socd_key_pairs", &Device::socd_key_pairs));
    bool operator==(const Device&) const = default;
};

// The root of the raw configuration text.
using Config = brinvex::board::BoardConfig<Device>;

}  // namespace config
}  // namespace brinvexv3
