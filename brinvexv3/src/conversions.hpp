#pragma once
// Conversions between the v3 pad's interface configuration and its device record, and the built-in
// default record. They depend on their argument alone and cannot fail.
//
// Binding table `km`: three blocks of 14 entries, one per layer j. The binding of key i on layer j
// has its tag at entry 14j + i and its code at entry 14j + 7 + i.

#include <array>
#include <cstdint>

#include "brinvexv3/src/cbor.hpp"
#include "brinvexv3/src/config.hpp"

namespace brinvexv3::config {

// SOCD pairs after the fifth are dropped.
cbor::Device device_to_raw(Device device);
// Takes the first min(spc, 5) SOCD slots.
Device device_from_raw(const cbor::Device& raw);

std::array<std::uint8_t, cbor::kKeymapSize> layer_to_raw(const Layer& layer);
Layer layer_from_raw(const std::array<std::uint8_t, cbor::kKeymapSize>& km);

// The built-in default record: keys 0 to 6 on layer 0 are Z, X, C, V, Q, W, E; every Hall key at
// press 16, release 16, dead zone 30, rapid trigger on; one SOCD slot in use, holding 0 and 0.
cbor::Device default_raw_device();

}  // namespace brinvexv3::config
