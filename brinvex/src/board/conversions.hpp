#pragma once
// The pieces of the conversion between an interface configuration and a device record that the
// 64-key keyboard and the v3 pad share: the travel settings of each key, the device-wide settings
// and the SOCD slots. The binding tables are laid out differently and stay with each family.
//
// `Config` is a family's config::Device, `Raw` one of its device records; both name their fields
// alike in every family.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "brinvex/src/board/key_config.hpp"
#include "brinvex/src/board/records.hpp"
#include "brinvex/src/board_colour.hpp"
#include "brinvex/src/records.hpp"

namespace brinvex::board {

constexpr KeyRTConfig key_to_raw(const KeyConfig& key) {
    return {key.press_percentage, key.release_percentage, key.dead_zone, key.release_dead_zone, key.rt_enabled};
}

constexpr KeyConfig key_from_raw(const KeyRTConfig& key) { return {key.p, key.r, key.d, key.rd, key.e}; }

// The key settings and the device-wide settings, `ks` and `jet` to `c`; the binding table and the
// SOCD slots are left as they are.
template <class Config, class Raw>
void settings_to_raw(const Config& device, Raw& raw) {
    static_assert(std::tuple_size_v<decltype(device.keys)> == std::tuple_size_v<decltype(raw.ks)>);
    std::transform(device.keys.begin(), device.keys.end(), raw.ks.begin(), key_to_raw);
    raw.jet = device.jitters_elimination_time;
    raw.hr = device.high_reportrate;
    raw.kp = device.key_proof;
    raw.ac = device.auto_calibration;
    raw.hf = device.hall_filter;
    raw.mb = device.max_brightness;
    raw.c = colour_to_word(device.led_color);
}

template <class Config, class Raw>
void settings_from_raw(const Raw& raw, Config& device) {
    static_assert(std::tuple_size_v<decltype(device.keys)> == std::tuple_size_v<decltype(raw.ks)>);
    std::transform(raw.ks.begin(), raw.ks.end(), device.keys.begin(), key_from_raw);
    device.jitters_elimination_time = raw.jet;
    device.high_reportrate = raw.hr;
    device.key_proof = raw.kp;
    device.auto_calibration = raw.ac;
    device.hall_filter = raw.hf;
    device.max_brightness = raw.mb;
    device.led_color = colour_from_word(raw.c);
}

// Fills the first pairs into the slots and counts them in `spc`; pairs after the fifth are dropped.
template <class Raw>
void socd_to_raw(const std::vector<SOCDKeyPairs>& pairs, Raw& raw) {
    const std::size_t used = std::min(pairs.size(), kSocdSlots);
    raw.spc = static_cast<std::uint8_t>(used);
    for (std::size_t s = 0; s < used; ++s) raw.so[s] = {pairs[s].key1, pairs[s].key2};
}

// Appends the first min(spc, 5) slots to `pairs`.
template <class Raw>
void socd_from_raw(const Raw& raw, std::vector<SOCDKeyPairs>& pairs) {
    // The device may report any count; only the five slots it holds can be taken.
    const std::size_t used = std::min<std::size_t>(raw.spc, kSocdSlots);
    for (std::size_t s = 0; s < used; ++s) pairs.push_back({raw.so[s].key1, raw.so[s].key2});
}

}  // namespace brinvex::board
