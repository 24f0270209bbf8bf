/*
 * Translates between the checked interface types and the records the pad stores, and builds the
 * default records. Both directions fill their target by position in one braced list, so the member
 * order in config.hpp and raw.hpp has to match. Keys, colours and modes go through the shared pad
 * helpers, and the other values are copied as they are. A bad lighting mode is what can make a
 * conversion fail; key_from_raw returns a Result too but has no failing path.
 */
#include "brinvexv2/src/convert.hpp"

#include "brinvex/src/pad/convert.hpp"

namespace brinvexv2 {

namespace pad = brinvex::pad;
using brinvex::KeyCode;

namespace {

// Needed for writing only, since reading a colour ignores the top byte.
constexpr auto kTop = pad::kFourKeyColourTop;

}  // namespace

raw::Keyboard key_to_raw(const Key& key) {
    return raw::Keyboard{pad::keys_to_raw(key.keys), key.jitters_elimination_time, key.continuous_report,
                         key.kalman_filter, key.enable_hs};
}

brinvex::Result<Key, brinvex::DeviceError> key_from_raw(const raw::Keyboard& keyboard) {
    // The raw keys do not say which name type they belong to, so it is given here; it must be the
    // one that KeyConfig in config.hpp uses.
    return Key{pad::keys_from_raw<pad::KeyConfigName>(keyboard.KeyConfigs), keyboard.JittersEliminationTime,
               keyboard.ContinuousReport, keyboard.KalmanFilter, keyboard.EnableHS};
}

// Braces refuse narrowing, so widening a member of Light without its raw counterpart stops the
// build. Swapping two members of one type does not.
raw::Light light_to_raw(const Light& l) {
    return raw::Light{pad::colours_to_raw(l.led_colors, kTop),
                      l.lighting_mode.value(),
                      l.lighting_mode_sleep.value(),
                      l.max_brightness,
                      l.sleep_time,
                      l.rainbow_flow_speed,
                      l.color_change_rate,
                      l.is_flow_delay,
                      l.rainbow_speed,
                      l.breathing_speed,
                      l.max_keep_time,
                      l.min_keep_time,
                      l.breaths_before_color_switch,
                      l.rain_drop_speed,
                      l.random_rain_chance,
                      l.tap_to_glow_speed,
                      l.max_lum_freeze_time,
                      l.change_color_when_pressed,
                      l.random_color_mode,
                      l.speed_light_mode_speed,
                      l.attenuation_speed,
                      l.increase_difficulty,
                      pad::colour_to_raw(l.low_speed_color, kTop),
                      pad::colour_to_raw(l.high_speed_color, kTop)};
}

brinvex::Result<Light, brinvex::DeviceError> light_from_raw(const raw::Light& l) {
    // A stored byte can be anything up to 255, so it is checked before a Light is built. With 12
    // and 200 stored, the fault names lighting_mode, and the sleep mode is never looked at.
    auto mode = pad::lighting_mode_from_raw<LightingMode>(l.led_mode, "lighting_mode");
    if (!mode) return brinvex::make_unexpected(mode.error());
    auto sleep_mode = pad::lighting_mode_from_raw<LightingMode>(l.led_mode_sleep, "lighting_mode_sleep");
    if (!sleep_mode) return brinvex::make_unexpected(sleep_mode.error());
    // Dropping the top byte means a word need not survive a round trip: 0xFFFF8000 reads as 255,
    // 128, 0 and is written again as 0x00FF8000.
    return Light{pad::colours_from_raw(l.led_colors),
                 *mode,
                 *sleep_mode,
                 l.max_brightness,
                 l.sleep_time,
                 l.rainbow_flow_speed,
                 l.color_change_rate,
                 l.is_flow_delay,
                 l.rainbow_speed,
                 l.breathing_speed,
                 l.max_keep_time,
                 l.min_keep_time,
                 l.breaths_before_color_switch,
                 l.rain_drop_speed,
                 l.random_rain_chance,
                 l.tap_to_glow_speed,
                 l.max_lum_freeze_time,
                 l.change_color_when_pressed,
                 l.random_color_mode,
                 l.speed_light_mode_speed,
                 l.attenuation_speed,
                 l.increase_difficulty,
                 pad::colour_from_raw(l.low_speed_color),
                 pad::colour_from_raw(l.high_speed_color)};
}

raw::Keyboard default_raw_key() {
    // The four keys share the settings 8, 8 and 15 and differ in their code alone, so a change
    // here applies to all of them.
    const auto key = [](KeyCode code) { return raw::KeyRTConfig{8, 8, 15, pad::single_key(code)}; };
    // 120 eighths make 15 ms. The flags follow in member order: continuous report off, Kalman
    // filter on, 8000 Hz polling on.
    return raw::Keyboard{{key(KeyCode::Z), key(KeyCode::X), key(KeyCode::C), key(KeyCode::V)}, 120, false, true, true};
}

raw::Light default_raw_light() {
    const auto white = pad::colour_to_raw(brinvex::Rgb{255, 255, 255}, kTop);
    const auto red = pad::colour_to_raw(brinvex::Rgb{255, 0, 0}, kTop);
    // Set member by member, so each number stands beside its name. A member added to raw::Light
    // but not here would keep its zero initialiser.
    raw::Light light;
    light.led_colors = {white, white, white, white};
    // The cast goes around the range check of LightingMode. The name has to be one of modes 0 to
    // 11, or light_from_raw would refuse the default record.
    light.led_mode = static_cast<std::uint8_t>(pad::LightingModeName::BreatheGlowMode);
    light.led_mode_sleep = static_cast<std::uint8_t>(pad::LightingModeName::Off);
    light.max_brightness = 50;
    light.sleep_time = 120;
    light.rainbow_flow_speed = 100;
    light.color_change_rate = 1;
    light.is_flow_delay = true;
    light.rainbow_speed = 2;
    light.breathing_speed = 8;
    light.max_keep_time = 500;
    light.min_keep_time = 0;
    light.breaths_before_color_switch = 3;
    light.rain_drop_speed = 2;
    light.random_rain_chance = 400;
    light.tap_to_glow_speed = 10;
    light.max_lum_freeze_time = 50;
    light.change_color_when_pressed = true;
    light.random_color_mode = false;
    light.speed_light_mode_speed = 2;
    light.attenuation_speed = 80;
    light.increase_difficulty = 24;
    light.low_speed_color = white;
    light.high_speed_color = red;
    return light;
}

}  // namespace brinvexv2
