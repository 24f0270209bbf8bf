#include "tamsel/src/conversions.hpp"

#include <algorithm>

#include "brinvex/src/board_colour.hpp"

namespace tamsel::config {

namespace {

std::array<cbor::KeyRTConfig, kKeyCount> keys_to_raw(const std::array<KeyConfig, kKeyCount>& keys) {
    std::array<cbor::KeyRTConfig, kKeyCount> out{};
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        out[k] = {keys[k].press_percentage, keys[k].release_percentage, keys[k].dead_zone, keys[k].release_dead_zone,
                  keys[k].rt_enabled};
    }
    return out;
}

std::array<KeyConfig, kKeyCount> keys_from_raw(const std::array<cbor::KeyRTConfig, kKeyCount>& ks) {
    std::array<KeyConfig, kKeyCount> out{};
    for (std::size_t k = 0; k < kKeyCount; ++k) out[k] = {ks[k].p, ks[k].r, ks[k].d, ks[k].rd, ks[k].e};
    return out;
}

// The fields both record forms share, `ks` to `c`.
template <class Raw>
void common_to_raw(const Device& device, Raw& raw) {
    raw.ks = keys_to_raw(device.keys);
    raw.km = keymap_to_raw(device.normal_layer, device.fn_layer);
    raw.jet = device.jitters_elimination_time;
    raw.hr = device.high_reportrate;
    raw.kp = device.key_proof;
    raw.ac = device.auto_calibration;
    raw.hf = device.hall_filter;
    raw.mb = device.max_brightness;
    raw.c = brinvex::board::colour_to_word(device.led_color);
}

template <class Raw>
Device common_from_raw(const Raw& raw) {
    Device device;
    device.keys = keys_from_raw(raw.ks);
    auto layers = keymap_from_raw(raw.km);
    device.normal_layer = layers.normal_layer;
    device.fn_layer = layers.fn_layer;
    device.jitters_elimination_time = raw.jet;
    device.high_reportrate = raw.hr;
    device.key_proof = raw.kp;
    device.auto_calibration = raw.ac;
    device.hall_filter = raw.hf;
    device.max_brightness = raw.mb;
    device.led_color = brinvex::board::colour_from_word(raw.c);
    return device;
}

}  // namespace

std::array<std::uint8_t, cbor::kKeymapSize> keymap_to_raw(const Layer& normal_layer, const Layer& fn_layer) {
    std::array<std::uint8_t, cbor::kKeymapSize> km{};
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const auto normal = normal_layer[i].to_raw();
        const auto fn = fn_layer[i].to_raw();
        km[i] = normal.tag;
        km[kKeyCount + i] = normal.code;
        km[2 * kKeyCount + i] = fn.tag;
        km[3 * kKeyCount + i] = fn.code;
    }
    return km;
}

Layers keymap_from_raw(const std::array<std::uint8_t, cbor::kKeymapSize>& km) {
    Layers layers;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        layers.normal_layer[i] = brinvex::KeyValue::from_raw(km[i], km[kKeyCount + i]);
        layers.fn_layer[i] = brinvex::KeyValue::from_raw(km[2 * kKeyCount + i], km[3 * kKeyCount + i]);
    }
    return layers;
}

cbor::Device device_to_raw(Device device) {
    cbor::Device raw;
    common_to_raw(device, raw);
    const std::size_t used = std::min(device.socd_key_pairs.size(), cbor::kSocdSlots);
    raw.spc = static_cast<std::uint8_t>(used);
    for (std::size_t s = 0; s < used; ++s) {
        raw.so[s] = {device.socd_key_pairs[s].key1, device.socd_key_pairs[s].key2};
    }
    return raw;
}

cbor::DeviceOld device_to_raw_old(Device device) {
    cbor::DeviceOld raw;
    common_to_raw(device, raw);
    return raw;
}

Device device_from_raw(const cbor::Device& raw) {
    Device device = common_from_raw(raw);
    // The device may report any count; only the five slots it holds can be taken.
    const std::size_t used = std::min<std::size_t>(raw.spc, cbor::kSocdSlots);
    for (std::size_t s = 0; s < used; ++s) device.socd_key_pairs.push_back({raw.so[s].key1, raw.so[s].key2});
    return device;
}

Device device_from_raw_old(const cbor::DeviceOld& raw) { return common_from_raw(raw); }

}  // namespace tamsel::config
