/*
 * Maps the interface's key and light configurations to the device records and back, and supplies
 * the default records. The shared pad helpers convert keys, codes and lights, while the remaining
 * key fields are copied unchanged.
 */
#include "brinvexv2se/src/convert.hpp"

#include "brinvex/src/pad/convert.hpp"

namespace brinvexv2se {

namespace pad = brinvex::pad;
using brinvex::KeyCode;

raw::Keyboard key_to_raw(const Key& key) {
    // The values are matched to the record's members by position, so this order must follow
    // raw::Keyboard.
    return raw::Keyboard{pad::keys_to_raw(key.keys), pad::codes_to_raw(key.side_btn), key.jitters_elimination_time,
                         key.continuous_report, key.kalman_filter};
}

brinvex::Result<Key, brinvex::DeviceError> key_from_raw(const raw::Keyboard& keyboard) {
    return Key{pad::keys_from_raw<pad::KeyConfigName>(keyboard.KeyConfigs), pad::codes_from_raw(keyboard.SideBtnKeyData),
               keyboard.JittersEliminationTime, keyboard.ContinuousReport, keyboard.KalmanFilter};
}

raw::Light light_to_raw(const Light& light) { return pad::se_light_to_raw(light); }

brinvex::Result<Light, brinvex::DeviceError> light_from_raw(const raw::Light& light) {
    // The LightingMode type sets the limit: mode 3 converts, mode 4 comes back as an error.
    return pad::se_light_from_raw<LightingMode>(light);
}

raw::Keyboard default_raw_key() {
    // Press percentage, release percentage and dead zone, in that order.
    const auto key = [](KeyCode code) { return raw::KeyRTConfig{10, 10, 20, pad::single_key(code)}; };
    return raw::Keyboard{{key(KeyCode::Z), key(KeyCode::X), key(KeyCode::C)}, pad::single_key(KeyCode::Escape), 15,
                         false, true};
}

raw::Light default_raw_light() { return pad::default_se_light(); }

}  // namespace brinvexv2se
