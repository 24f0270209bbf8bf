/*
 * Converts between a keyboard configuration and a preset, in both directions. Making a preset
 * copies the key settings and both layers into vectors under a new id; applying one copies them
 * back into a configuration, part by part, and skips a part whose size does not fit. Both
 * directions rely on the same order: base layer first, then Fn, and keys by index.
 */
#include "src/presets/device_preset.hpp"

#include <uuid/uuid.h>

namespace brinvex_configurator::device_preset {

std::string random_uuid() {
    uuid_t bytes;
    uuid_generate_random(bytes);
    // 36 characters and the terminating null, which the returned string leaves out.
    char text[37];
    uuid_unparse_lower(bytes, text);
    return std::string(text, 36);
}

DevicePreset gen_preset_kb(std::string name, std::string device_name, tamsel::config::Device config) {
    DevicePreset preset;
    preset.id = random_uuid();
    preset.name = std::move(name);
    preset.device.device_name = std::move(device_name);
    preset.config.key_layers = std::vector<KeyLayer>{
        KeyLayer{{config.normal_layer.begin(), config.normal_layer.end()}},
        KeyLayer{{config.fn_layer.begin(), config.fn_layer.end()}},
    };
    std::vector<KeyConfig> keys;
    keys.reserve(config.keys.size());
    for (const auto& key : config.keys) {
        // Filled by position, so the order must follow KeyConfig's declaration; swapped bytes
        // would still compile.
        keys.push_back(KeyConfig{key.press_percentage, key.release_percentage, key.dead_zone, key.release_dead_zone,
                                 key.rt_enabled});
    }
    preset.config.key_configs = std::move(keys);
    return preset;
}

tamsel::config::Device load_preset_kb(tamsel::config::Device config, DevicePreset preset) {
    // With absent settings or another count, say 63 for 64 keys, no key is changed, rather than
    // the first 63.
    if (const auto& keys = preset.config.key_configs; keys && keys->size() == config.keys.size()) {
        for (std::size_t i = 0; i < config.keys.size(); ++i) {
            const KeyConfig& from = (*keys)[i];
            auto& to = config.keys[i];
            to.press_percentage = from.press_percentage;
            to.release_percentage = from.release_percentage;
            to.dead_zone = from.dead_zone;
            to.release_dead_zone = from.release_dead_zone;
            to.rt_enabled = from.rt_enabled.value_or(true);
        }
    }
    if (const auto& layers = preset.config.key_layers) {
        tamsel::config::Layer* targets[] = {&config.normal_layer, &config.fn_layer};
        // Stops at the shorter list: a preset with one layer changes only the base layer, and a
        // third layer is ignored.
        for (std::size_t p = 0; p < layers->size() && p < std::size(targets); ++p) {
            const auto& bindings = (*layers)[p].keys;
            // Checked for each layer separately, so one of the wrong size is skipped while the
            // other still applies; it also keeps the copy within the target.
            if (bindings.size() == targets[p]->size()) {
                std::copy(bindings.begin(), bindings.end(), targets[p]->begin());
            }
        }
    }
    return config;
}

} // namespace brinvex_configurator::device_preset
