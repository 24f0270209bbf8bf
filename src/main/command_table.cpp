// The command table: one row per command, its name, how it runs, its body and the keys of the
// arguments the page sends. What the core supplies is read off each body's parameters.
#include "src/main/command_table.hpp"

#include "brinvex/src/json/device_path_codec.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "src/main/firmware_versions.hpp"
#include "src/presets/cmdpreset.hpp"
#include "src/presets/device_preset.hpp"

namespace brinvex_configurator::main {

namespace {

// A preset is always made for the keyboard, whatever device is connected.
device_preset::DevicePreset gen_preset_kb(std::string name, tamsel::config::Device config) {
    return device_preset::gen_preset_kb(std::move(name), std::string(device_preset::kKeyboardName), std::move(config));
}

constexpr Run sync = Run::sync;
constexpr Run async = Run::async;

constexpr Command kCommands[] = {
    // 4-key pad
    row<&firmware_versions<kFirmware4k>>("get_firmware_4k_version", sync),
    // SE v2 pad
    row<&firmware_versions<kFirmware3k>>("get_firmware_3k_version", sync),
    // SE v2.1 pad
    row<&firmware_versions<kFirmware21se>>("get_firmware_21se_version", sync),
    // 64-key keyboard
    row<&firmware_versions<kFirmwareKb>>("get_firmware_kb_version", sync),
    // v3 pad
    row<&firmware_versions<kFirmwareV3>>("get_firmware_v3_version", sync),
    // presets
    row<&gen_preset_kb>("gen_preset_kb", sync, "name", "config"),
    row<&device_preset::load_preset_kb>("load_preset_kb", sync, "config", "preset"),
    row<&cmdpreset::load_preset_from_file>("load_preset_from_file", async),
    row<&cmdpreset::save_preset_to_file>("save_preset_to_file", async, "preset"),
};

} // namespace

std::span<const Command> command_table() {
    return kCommands;
}

} // namespace brinvex_configurator::main
