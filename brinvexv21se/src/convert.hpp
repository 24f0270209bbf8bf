#pragma once
// Between the SE v2.1 pad's interface types and its device records, and the built-in defaults.

#include "brinvex/src/device_error.hpp"
#include "brinvexv21se/src/config.hpp"
#include "brinvexv21se/src/raw.hpp"
#include "common/result.hpp"

namespace brinvexv21se {

raw::Keyboard key_to_raw(const Key& key);
brinvex::Result<Key, brinvex::DeviceError> key_from_raw(const raw::Keyboard& keyboard);
raw::Light light_to_raw(const Light& light);
// Fails with ConfigDataCheckFailed("lighting_mode", mode) for a mode above 10.
brinvex::Result<Light, brinvex::DeviceError> light_from_raw(const raw::Light& light);

raw::Keyboard default_raw_key();
raw::Light default_raw_light();

}  // namespace brinvexv21se
