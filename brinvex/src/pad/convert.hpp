#pragma once
// The pieces of the small pads' conversions between their interface types and their device records.
// Towards the device nothing fails; from the device only a lighting mode outside the family's set.

#include <array>
#include <cstdint>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/keycode.hpp"
#include "brinvex/src/pad/config_types.hpp"
#include "brinvex/src/pad/raw_records.hpp"
#include "brinvex/src/records.hpp"
#include "common/result.hpp"

namespace brinvex::pad {

// The top byte of a colour word as each family writes it; readers ignore it.
inline constexpr std::uint8_t kSeColourTop = 0xFF;
inline constexpr std::uint8_t kFourKeyColourTop = 0x00;

// Six key codes through a keyboard report: modifiers first, then the other codes in first-seen
// order, repeats and codes 0-3 dropped, zeros at the end.
std::array<std::uint8_t, 6> codes_to_raw(const std::array<KeyCode, 6>& codes);
std::array<KeyCode, 6> codes_from_raw(const std::array<std::uint8_t, 6>& bytes);

std::uint32_t colour_to_raw(const Rgb& colour, std::uint8_t top);
Rgb colour_from_raw(std::uint32_t word);

template <std::size_t N>
std::array<std::uint32_t, N> colours_to_raw(const std::array<Rgb, N>& colours, std::uint8_t top) {
    std::array<std::uint32_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = colour_to_raw(colours[i], top);
    return out;
}

template <std::size_t N>
std::array<Rgb, N> colours_from_raw(const std::array<std::uint32_t, N>& words) {
    std::array<Rgb, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = colour_from_raw(words[i]);
    return out;
}

template <class Name>
raw::KeyRTConfig key_to_raw(const HallKey<Name>& key) {
    return raw::KeyRTConfig{key.press_percentage, key.release_percentage, key.dead_zone, codes_to_raw(key.key_data)};
}

template <class Name>
HallKey<Name> key_from_raw(const raw::KeyRTConfig& key) {
    return HallKey<Name>{key.PressPercentage, key.ReleasePercentage, key.DeadZone, codes_from_raw(key.KeyData)};
}

template <class Name, std::size_t N>
std::array<raw::KeyRTConfig, N> keys_to_raw(const std::array<HallKey<Name>, N>& keys) {
    std::array<raw::KeyRTConfig, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = key_to_raw(keys[i]);
    return out;
}

template <class Name, std::size_t N>
std::array<HallKey<Name>, N> keys_from_raw(const std::array<raw::KeyRTConfig, N>& keys) {
    std::array<HallKey<Name>, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = key_from_raw<Name>(keys[i]);
    return out;
}

// A stored lighting mode as the family's mode, or ConfigDataCheckFailed naming the interface field.
template <class Mode>
Result<Mode, DeviceError> lighting_mode_from_raw(std::uint8_t stored, const char* field_name) {
    if (const auto mode = Mode::from_u8(stored)) return *mode;
    return make_unexpected(DeviceError::ConfigDataCheckFailed{field_name, stored});
}

template <class Mode>
raw::SeLight se_light_to_raw(const FourFieldLight<Mode>& light) {
    return raw::SeLight{colours_to_raw(light.led_colors, kSeColourTop), light.lighting_mode.value(),
                        light.max_brightness, light.sleep_time};
}

template <class Mode>
Result<FourFieldLight<Mode>, DeviceError> se_light_from_raw(const raw::SeLight& light) {
    auto mode = lighting_mode_from_raw<Mode>(light.led_mode, "lighting_mode");
    if (!mode) return make_unexpected(mode.error());
    return FourFieldLight<Mode>{colours_from_raw(light.led_colors), *mode, light.max_brightness, light.sleep_time};
}

// The SE pads' default light record: white keys, Solid, brightness 50, sleep after 120 s.
raw::SeLight default_se_light();

// The six bytes of a key list holding `code` alone.
std::array<std::uint8_t, 6> single_key(KeyCode code);

}  // namespace brinvex::pad
