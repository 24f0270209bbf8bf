#include "brinvexv3/src/conversions.hpp"

#include <algorithm>

#include "brinvex/src/board_colour.hpp"

namespace brinvexv3::config {

namespace {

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
    for (std::size_t k = 0; k < kHallKeyCount; ++k) {
        const auto& key = device.keys[k];
        raw.ks[k] = {key.press_percentage, key.release_percentage, key.dead_zone, key.release_dead_zone,
                     key.rt_enabled};
    }
    raw.km = layer_to_raw(device.layer);
    raw.jet = device.jitters_elimination_time;
    raw.hr = device.high_reportrate;
    raw.kp = device.key_proof;
    raw.ac = device.auto_calibration;
    raw.hf = device.hall_filter;
    raw.mb = device.max_brightness;
    raw.c = brinvex::board::colour_to_word(device.led_color);
    const std::size_t used = std::min(device.socd_key_pairs.size(), cbor::kSocdSlots);
    raw.spc = static_cast<std::uint8_t>(used);
    for (std::size_t s = 0; s < used; ++s) {
        raw.so[s] = {device.socd_key_pairs[s].key1, device.socd_key_pairs[s].key2};
    }
    return raw;
}

Device device_from_raw(const cbor::Device& raw) {
    Device device;
    for (std::size_t k = 0; k < kHallKeyCount; ++k) {
        const auto& key = raw.ks[k];
        device.keys[k] = {key.p, key.r, key.d, key.rd, key.e};
    }
    device.layer = layer_from_raw(raw.km);
    device.jitters_elimination_time = raw.jet;
    device.high_reportrate = raw.hr;
    device.key_proof = raw.kp;
    device.auto_calibration = raw.ac;
    device.hall_filter = raw.hf;
    device.max_brightness = raw.mb;
    device.led_color = brinvex::board::colour_from_word(raw.c);
    // The device may report any count; only the five slots it holds can be taken.
    const std::size_t used = std::min<std::size_t>(raw.spc, cbor::kSocdSlots);
    for (std::size_t s = 0; s < used; ++s) device.socd_key_pairs.push_back({raw.so[s].key1, raw.so[s].key2});
    return device;
}

}  // namespace brinvexv3::config
