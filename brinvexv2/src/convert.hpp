#pragma once
// Between the 4-key pad's interface types and its device records, and the built-in defaults.

#include "brinvex/src/device_error.hpp"
#include "brinvexv2/src/config.hpp"
#include "brinvexv2/src/raw.hpp"
#include "common/result.hpp"

namespace brinvexv2 {

raw::Keyboard key_to_raw(const Key& key);
brinvex::Result<Key, brinvex::DeviceError> key_from_raw(const raw::Keyboard& keyboard);
raw::Light light_to_raw(const Light& light);
// Fails with ConfigDataCheckFailed for a mode of 12 or more: "lighting_mode" first, then
// "lighting_mode_sleep".
brinvex::Result<Light, brinvex::DeviceError> light_from_raw(const raw::Light& light);

raw::Keyboard default_raw_key();
raw::Light default_raw_light();

}  // namespace brinvexv2
