/*
 * Converts between the interface configuration and the two record forms. Each direction has one
 * template for the fields both forms share, and the public functions add the SOCD pairs for the
 * current form alone. The templates leave the common settings to the board library and handle the
 * binding table themselves, through the two keymap functions.
 */
#include "tamsel/src/conversions.hpp"

#include "brinvex/src/board/conversions.hpp"

namespace tamsel::config {

namespace {

// The fields both record forms share, `ks` to `c`.
template <class Raw>
void common_to_raw(const Device& device, Raw& raw) {
    brinvex::board::settings_to_raw(device, raw);
    raw.km = keymap_to_raw(device.normal_layer, device.fn_layer);
}

template <class Raw>
Device common_from_raw(const Raw& raw) {
    Device device;
    brinvex::board::settings_from_raw(raw, device);
    auto layers = keymap_from_raw(raw.km);
    device.normal_layer = layers.normal_layer;
    device.fn_layer = layers.fn_layer;
    return device;
}

}  // namespace

std::array<std::uint8_t, cbor::kKeymapSize> keymap_to_raw(const Layer& normal_layer, const Layer& fn_layer) {
    std::array<std::uint8_t, cbor::kKeymapSize> km{};
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const auto normal = normal_layer[i].to_raw();
        const auto fn = fn_layer[i].to_raw();
        // Key 5 has its normal tag at 5 and code at 69, its Fn tag at 133 and code at 197.
        // keymap_from_raw reads the same four offsets, so the two loops have to change together.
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
    brinvex::board::socd_to_raw(device.socd_key_pairs, raw);
    return raw;
}

cbor::DeviceOld device_to_raw_old(Device device) {
    cbor::DeviceOld raw;
    common_to_raw(device, raw);
    return raw;
}

// The shared part builds the whole Device first; the SOCD slots are then read into the list of
// that object.
Device device_from_raw(const cbor::Device& raw) {
    Device device = common_from_raw(raw);
    brinvex::board::socd_from_raw(raw, device.socd_key_pairs);
    return device;
}

Device device_from_raw_old(const cbor::DeviceOld& raw) { return common_from_raw(raw); }

}  // namespace tamsel::config
