#pragma once
// The presets of the 64-key keyboard: a named, portable copy of the travel settings of its 64 keys
// and the bindings of its two layers. The web interface keeps the list; the core only makes a preset
// from a configuration, applies one to a configuration, and writes and reads preset files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "brinvex/src/fields.hpp"
#include "brinvex/src/keyvalue.hpp"
#include "tamsel/src/config.hpp"

namespace brinvex_configurator::device_preset {

// The device a preset was made from.
struct DevicePresetInfo {
    std::string device_name;
    std::optional<std::string> serial_number;

    static constexpr std::string_view type_name = "DevicePresetInfo";
    static constexpr auto fields = std::make_tuple(brinvex::field("device_name", &DevicePresetInfo::device_name),
                                                   brinvex::field("serial_number", &DevicePresetInfo::serial_number));
    bool operator==(const DevicePresetInfo&) const = default;
};

// One layer of bindings; entry i belongs to key i.
struct KeyLayer {
    std::vector<brinvex::KeyValue> keys;

    static constexpr std::string_view type_name = "KeyLayer";
    static constexpr auto fields = std::make_tuple(brinvex::field("keys", &KeyLayer::keys));
    bool operator==(const KeyLayer&) const = default;
};

// One key's travel settings as a preset holds them. The four values are one byte on the keyboard,
// and a larger one is refused when read, like any other value out of range.
struct KeyConfig {
    std::uint8_t press_percentage = 0;
    std::uint8_t release_percentage = 0;
    std::uint8_t dead_zone = 0;
    std::uint8_t release_dead_zone = 0;
    std::optional<bool> rt_enabled; // absent counts as on

    static constexpr std::string_view type_name = "KeyConfig";
    static constexpr auto fields = std::make_tuple(
        brinvex::field("press_percentage", &KeyConfig::press_percentage),
        brinvex::field("release_percentage", &KeyConfig::release_percentage),
        brinvex::field("dead_zone", &KeyConfig::dead_zone),
        brinvex::field("release_dead_zone", &KeyConfig::release_dead_zone),
        brinvex::field("rt_enabled", &KeyConfig::rt_enabled));
    bool operator==(const KeyConfig&) const = default;
};

struct DevicePresetConfig {
    std::optional<std::vector<KeyLayer>> key_layers;   // entry 0 the base layer, entry 1 the Fn layer
    std::optional<std::vector<KeyConfig>> key_configs; // entry i belongs to key i

    static constexpr std::string_view type_name = "DevicePresetConfig";
    static constexpr auto fields = std::make_tuple(brinvex::field("key_layers", &DevicePresetConfig::key_layers),
                                                   brinvex::field("key_configs", &DevicePresetConfig::key_configs));
    bool operator==(const DevicePresetConfig&) const = default;
};

struct DevicePreset {
    std::string id; // a random version-4 UUID, lower case with hyphens
    std::string name;
    DevicePresetInfo device;
    DevicePresetConfig config;

    static constexpr std::string_view type_name = "DevicePreset";
    static constexpr auto fields =
        std::make_tuple(brinvex::field("id", &DevicePreset::id), brinvex::field("name", &DevicePreset::name),
                        brinvex::field("device", &DevicePreset::device), brinvex::field("config", &DevicePreset::config));
    bool operator==(const DevicePreset&) const = default;
};

// The name under which the 64-key keyboard identifies itself, given to every preset made here.
inline constexpr std::string_view kKeyboardName = "Tamsel";

// A fresh random version-4 UUID in its 36-character text form.
std::string random_uuid();

// A new preset of the configuration's 64 key settings and its two layers, with a fresh id; the
// device-wide fields of the configuration are not part of it.
DevicePreset gen_preset_kb(std::string name, std::string device_name, tamsel::config::Device config);

// The configuration with the preset applied: the 64 key settings when the preset holds exactly 64
// (rt_enabled absent: on), and each of the two layers that holds exactly 64 bindings. Everything else
// stays as passed; the preset's id, name and device are not looked at.
tamsel::config::Device load_preset_kb(tamsel::config::Device config, DevicePreset preset);

} // namespace brinvex_configurator::device_preset
