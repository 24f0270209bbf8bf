#pragma once
// Conversions between the keyboard's interface configuration and its device records, and the
// built-in default record. They depend on their argument alone and cannot fail.
//
// Binding table `km`: entry i is the tag and entry 64 + i the code of key i on the normal layer;
// entry 128 + i the tag and 192 + i the code of key i on the Fn layer.

#include <array>
#include <cstdint>

#include "tamsel/src/cbor.hpp"
#include "tamsel/src/config.hpp"

namespace tamsel::config {

struct Layers {
    Layer normal_layer{};
    Layer fn_layer{};
    bool operator==(const Layers&) const = default;
};

// SOCD pairs after the fifth are dropped.
cbor::Device device_to_raw(Device device);
// The older record has no SOCD slots: the pairs are dropped.
cbor::DeviceOld device_to_raw_old(Device device);
// Takes the first min(spc, 5) SOCD slots.
Device device_from_raw(const cbor::Device& raw);
// The SOCD list comes back empty.
Device device_from_raw_old(const cbor::DeviceOld& raw);

std::array<std::uint8_t, cbor::kKeymapSize> keymap_to_raw(const Layer& normal_layer, const Layer& fn_layer);
Layers keymap_from_raw(const std::array<std::uint8_t, cbor::kKeymapSize>& km);

// The built-in default record: the full 64-key layout, every key at press 16, release 16, dead zone
// 30, rapid trigger on; no SOCD pairs.
cbor::Device default_raw_device();

}  // namespace tamsel::config
