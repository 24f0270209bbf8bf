/*
 * Converts the SE v2.1 pad's settings to and from its device records and supplies the defaults in
 * record form. Shared pad helpers do the work for the Hall-effect keys and the light; the plain
 * keys are copied here one by one.
 */
#include "brinvexv21se/src/convert.hpp"

#include "brinvex/src/pad/convert.hpp"

namespace brinvexv21se {

namespace pad = brinvex::pad;
using brinvex::KeyCode;

raw::Keyboard key_to_raw(const Key& key) {
    // The empty braces hold the place of the plain keys, second in the record, until the loop
    // fills them.
    raw::Keyboard out{pad::keys_to_raw(key.hall_keys), {}, key.jitters_elimination_time, key.continuous_report,
                      key.kalman_filter};
    for (std::size_t i = 0; i < out.SideBtnKeyConfigs.size(); ++i) {
        out.SideBtnKeyConfigs[i].KeyData = pad::codes_to_raw(key.normal_keys[i].key_data);
    }
    return out;
}

brinvex::Result<Key, brinvex::DeviceError> key_from_raw(const raw::Keyboard& keyboard) {
    Key out{pad::keys_from_raw<pad::HallKeyConfigName>(keyboard.KeyConfigs), {}, keyboard.JittersEliminationTime,
            keyboard.ContinuousReport, keyboard.KalmanFilter};
    for (std::size_t i = 0; i < out.normal_keys.size(); ++i) {
        out.normal_keys[i].key_data = pad::codes_from_raw(keyboard.SideBtnKeyConfigs[i].KeyData);
    }
    return out;
}

raw::Light light_to_raw(const Light& light) { return pad::se_light_to_raw(light); }

// Passing this pad's LightingMode sets the limit: mode 10 converts, 11 is refused.
brinvex::Result<Light, brinvex::DeviceError> light_from_raw(const raw::Light& light) {
    return pad::se_light_from_raw<LightingMode>(light);
}

raw::Keyboard default_raw_key() {
    const auto key = [](KeyCode code) { return raw::KeyRTConfig{10, 10, 20, pad::single_key(code)}; };
    const auto plain = [](KeyCode code) { return raw::NormalKeyConfig{pad::single_key(code)}; };
    // The 120 counts eighths of a millisecond, so 15 ms.
    return raw::Keyboard{{key(KeyCode::Z), key(KeyCode::X), key(KeyCode::C)},
                         {plain(KeyCode::Escape), plain(KeyCode::F10), plain(KeyCode::F11)},
                         120,
                         false,
                         true};
}

raw::Light default_raw_light() { return pad::default_se_light(); }

}  // namespace brinvexv21se
