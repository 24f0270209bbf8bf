/*
 * Converts the configuration in both directions as mirror images: the shared board helpers carry
 * the settings and the SOCD pairs, and the binding table is laid out here. A field handled in one
 * direction needs its counterpart in the other, or reading and then writing would lose it.
 */
#include "brinvexv3/src/conversions.hpp"

#include "brinvex/src/board/conversions.hpp"

namespace brinvexv3::config {

namespace {

// Seven tags, then seven codes: key 5 on layer 2 has its tag at 28 + 5 = 33 and its code at 28 + 7
// + 5 = 40.
constexpr std::size_t kLayerBlock = 2 * kBoundKeyCount;

}  // namespace

std::array<std::uint8_t, cbor::kKeymapSize> layer_to_raw(const Layer& layer) {
    std::array<std::uint8_t, cbor::kKeymapSize> km{};
    for (std::size_t i = 0; i < kBoundKeyCount; ++i) {
        for (std::size_t j = 0; j < kLayerCount; ++j) {
            const auto raw = layer[i][j].to_raw();
            km[kLayerBlock * j + i] = raw.tag;
            km[kLayerBlock * j + kBoundKeyCount + i] = raw.code;
        }
    }
    return km;
}

Layer layer_from_raw(const std::array<std::uint8_t, cbor::kKeymapSize>& km) {
    Layer layer{};
    for (std::size_t i = 0; i < kBoundKeyCount; ++i) {
        for (std::size_t j = 0; j < kLayerCount; ++j) {
            layer[i][j] = brinvex::KeyValue::from_raw(km[kLayerBlock * j + i], km[kLayerBlock * j + kBoundKeyCount + i]);
        }
    }
    return layer;
}

cbor::Device device_to_raw(Device device) {
    cbor::Device raw;
    brinvex::board::settings_to_raw(device, raw);
    raw.km = layer_to_raw(device.layer);
    brinvex::board::socd_to_raw(device.socd_key_pairs, raw);
    return raw;
}

Device device_from_raw(const cbor::Device& raw) {
    Device device;
    brinvex::board::settings_from_raw(raw, device);
    device.layer = layer_from_raw(raw.km);
    brinvex::board::socd_from_raw(raw, device.socd_key_pairs);
    return device;
}

}  // namespace brinvexv3::config
