#pragma once
// The raw-configuration command bodies: a device's whole configuration as TOML text
// (brinvex/src/toml/toml.hpp), read from the device, checked, and written back. One body per shape
// over the family's command traits, which add to those of src/cmd/pad_commands.hpp and
// src/cmd/board_commands.hpp:
//     using TextConfig = ...;   // the root of the text: PadConfig<Key, Light> or BoardConfig<Device>
// The get and save bodies hold the family's slot for their whole run, the reading and writing of the
// text included; the check touches no slot and no device.

#include <string>
#include <utility>

#include "brinvex/src/device_error.hpp"
#include "common/result.hpp"
#include "src/cmd/board_commands.hpp"
#include "src/cmd/common_commands.hpp"
#include "src/cmd/pad_commands.hpp"

namespace brinvex_configurator::cmd {

// The failure of a save whose text does not read as the family's configuration; why it does not
// read is not told.
inline brinvex::DeviceError bad_config_text() { return brinvex::DeviceError::Other{"错误配置"}; }

template <class Family>
bool check_raw_config(const std::string& config) {
    return Family::TextConfig::from_toml(config).has_value();
}

namespace pad {

// Both records are read from the device (and cached) before either converts.
template <class Family>
Result<std::string> get_raw_config(SlotOf<Family>& slot) {
    return slot.with_device([](typename Family::Device& device) -> brinvex::Result<std::string, brinvex::DeviceError> {
        if (auto read = read_into_cache<KeyPart>(device); !read) return brinvex::make_unexpected(read.error());
        if (auto read = read_into_cache<LightPart>(device); !read) return brinvex::make_unexpected(read.error());
        auto key = KeyPart::from_raw<Family>(*KeyPart::cache(device));
        if (!key) return brinvex::make_unexpected(key.error());
        auto light = LightPart::from_raw<Family>(*LightPart::cache(device));
        if (!light) return brinvex::make_unexpected(light.error());
        return typename Family::TextConfig{std::move(*key), std::move(*light)}.to_toml();
    });
}

// The key configuration is sent and stored, then the light configuration; the first failing step
// ends the command, the steps before it stay done.
template <class Family>
Result<void> save_raw_config(SlotOf<Family>& slot, const std::string& config) {
    return slot.with_device([&](typename Family::Device& device) -> brinvex::Status {
        const auto text = Family::TextConfig::from_toml(config);
        if (!text) return brinvex::make_unexpected(bad_config_text());
        if (auto sent = cache_and_send<Family, KeyPart>(device, text->key); !sent) return sent;
        if (auto saved = device.save_key_config(); !saved) return saved;
        if (auto sent = cache_and_send<Family, LightPart>(device, text->light); !sent) return sent;
        return device.save_light_config();
    });
}

}  // namespace pad

namespace board {

template <class Family>
Result<std::string> get_raw_config(SlotOf<Family>& slot) {
    return slot.with_device([](typename Family::Device& device) -> brinvex::Result<std::string, brinvex::DeviceError> {
        auto config = Family::read_config(device);
        if (!config) return brinvex::make_unexpected(config.error());
        return typename Family::TextConfig{std::move(*config)}.to_toml();
    });
}

template <class Family>
Result<void> save_raw_config(SlotOf<Family>& slot, const std::string& config) {
    return slot.with_device([&](typename Family::Device& device) -> brinvex::Status {
        auto text = Family::TextConfig::from_toml(config);
        if (!text) return brinvex::make_unexpected(bad_config_text());
        if (auto sent = Family::write_config(device, std::move(text->key)); !sent) return sent;
        return device.save_key_config();
    });
}

}  // namespace board
}  // namespace brinvex_configurator::cmd
