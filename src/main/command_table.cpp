// The command table: one row per command, its name, how it runs, its body and the keys of the
// arguments the page sends. What the core supplies is read off each body's parameters.
#include "src/main/command_table.hpp"

#include "brinvex/src/json/device_path_codec.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "brinvex/src/pad/lighting_mode_json.hpp"
#include "src/cmd/cmd21se.hpp"
#include "src/cmd/cmd3k.hpp"
#include "src/cmd/cmd4k.hpp"
#include "src/cmd/cmdiap.hpp"
#include "src/cmd/cmdkbd.hpp"
#include "src/cmd/cmdv3.hpp"
#include "src/main/device_list.hpp"
#include "src/main/firmware_updater.hpp"
#include "src/main/firmware_versions.hpp"
#include "src/main/theme.hpp"
#include "src/main/update_check.hpp"
#include "src/presets/cmdpreset.hpp"
#include "src/presets/device_preset.hpp"

namespace brinvex_configurator::main {

namespace {

// A preset is always made for the keyboard, whatever device is connected.
device_preset::DevicePreset gen_preset_kb(std::string name, tamsel::config::Device config) {
    // The table row binds this two-parameter wrapper, so the page sends only "name" and "config",
    // and the keyboard name in the middle is fixed here, out of the page's reach. The call has to
    // stay qualified: a plain gen_preset_kb would find this wrapper itself, which takes two
    // arguments and not three. Both by-value arguments are moved on, so neither may be read after
    // the call, while the constant is turned into a fresh string each time.
    return device_preset::gen_preset_kb(std::move(name), std::string(device_preset::kKeyboardName), std::move(config));
}

// Short names that keep the rows to one line. A sync body runs on the thread that hands the
// request to the dispatcher, and that thread is held until the body returns.
// Dispatcher::invoke_in_place accepts such a row only if its in_place flag is set; otherwise it
// answers false, leaves the request untouched, and the body runs later through invoke. Giving a
// slow body this mode therefore stalls the calling thread for as long as the body takes.
constexpr Run sync = Run::sync;
// An async body runs as a task on the worker pool, and the request moves into that task, so the
// reply is given from a worker thread. The dispatcher starts the task from invoke_in_place as well
// as from invoke. The row's lane_key decides whether it queues: tasks with the same key share one
// lane, and a null key posts the task without a lane. Changing a row from sync to async thus also
// changes the thread its body runs on.
constexpr Run async = Run::async;

// Names and keys are matched with what the page sends, so even a spelling such as "keyIndexs"
// cannot be changed here alone. A row lists keys only for the page's arguments: connect_device has
// eight parameters but one key, "deviceInfo", because the first seven are shared objects from the
// core. Names must be unique, since the dispatcher's map keeps the first row of a name and ignores
// later ones; row order has no other effect there. The mode is chosen per row, not per verb:
// get_key_config_4k is sync, while get_key_config_kb and get_key_config_v3 are async.
constexpr Command kCommands[] = {
    // 4-key pad
    row<&cmd4k::connect_4k>("connect_4k", sync),
    row<&cmd4k::get_device_info_4k>("get_device_info_4k", sync),
    row<&cmd4k::get_device_status_4k>("get_device_status_4k", sync),
    row<&firmware_versions<kFirmware4k>>("get_firmware_4k_version", sync),
    row<&cmd4k::get_key_config_4k>("get_key_config_4k", sync),
    row<&cmd4k::set_key_config_4k>("set_key_config_4k", sync, "config"),
    row<&cmd4k::save_key_config_4k>("save_key_config_4k", sync),
    row<&cmd4k::get_default_key_config_4k>("get_default_key_config_4k", sync),
    row<&cmd4k::get_light_config_4k>("get_light_config_4k", sync),
    row<&cmd4k::set_light_config_4k>("set_light_config_4k", sync, "config"),
    row<&cmd4k::save_light_config_4k>("save_light_config_4k", sync),
    row<&cmd4k::get_default_light_config_4k>("get_default_light_config_4k", sync),
    row<&cmd4k::get_raw_config_4k>("get_raw_config_4k", sync),
    row<&cmd4k::check_raw_config_4k>("check_raw_config_4k", sync, "config"),
    row<&cmd4k::save_raw_config_4k>("save_raw_config_4k", sync, "config"),
    row<&cmd4k::calibration_key_4k>("calibration_key_4k", sync),
    row<&cmd4k::reset_middle_point_4k>("reset_middle_point_4k", sync),
    row<&cmd4k::get_debug_value_4k>("get_debug_value_4k", async),
    row<&cmd4k::clear_config_4k>("clear_config_4k", sync),
    row<&cmd4k::reset_device_4k>("reset_device_4k", sync),
    row<&cmd4k::erase_firmware_4k>("erase_firmware_4k", sync),
    // SE v2 pad
    row<&cmd3k::connect_3k>("connect_3k", sync),
    row<&cmd3k::get_device_info_3k>("get_device_info_3k", sync),
    row<&cmd3k::get_device_status_3k>("get_device_status_3k", sync),
    row<&firmware_versions<kFirmware3k>>("get_firmware_3k_version", sync),
    row<&cmd3k::get_key_config_3k>("get_key_config_3k", sync),
    row<&cmd3k::set_key_config_3k>("set_key_config_3k", sync, "config"),
    row<&cmd3k::save_key_config_3k>("save_key_config_3k", sync),
    row<&cmd3k::get_default_key_config_3k>("get_default_key_config_3k", sync),
    row<&cmd3k::get_light_config_3k>("get_light_config_3k", sync),
    row<&cmd3k::set_light_config_3k>("set_light_config_3k", sync, "config"),
    row<&cmd3k::save_light_config_3k>("save_light_config_3k", sync),
    row<&cmd3k::get_default_light_config_3k>("get_default_light_config_3k", sync),
    row<&cmd3k::get_raw_config_3k>("get_raw_config_3k", sync),
    row<&cmd3k::check_raw_config_3k>("check_raw_config_3k", sync, "config"),
    row<&cmd3k::save_raw_config_3k>("save_raw_config_3k", sync, "config"),
    row<&cmd3k::calibration_key_3k>("calibration_key_3k", sync),
    row<&cmd3k::reset_middle_point_3k>("reset_middle_point_3k", sync),
    row<&cmd3k::get_debug_value_3k>("get_debug_value_3k", async),
    row<&cmd3k::clear_config_3k>("clear_config_3k", sync),
    row<&cmd3k::reset_device_3k>("reset_device_3k", sync),
    row<&cmd3k::erase_firmware_3k>("erase_firmware_3k", sync),
    // SE v2.1 pad
    row<&cmd21se::connect_21se>("connect_21se", sync),
    row<&cmd21se::get_device_info_21se>("get_device_info_21se", sync),
    row<&cmd21se::get_device_status_21se>("get_device_status_21se", sync),
    row<&firmware_versions<kFirmware21se>>("get_firmware_21se_version", sync),
    row<&cmd21se::get_key_config_21se>("get_key_config_21se", sync),
    row<&cmd21se::set_key_config_21se>("set_key_config_21se", sync, "config"),
    row<&cmd21se::save_key_config_21se>("save_key_config_21se", sync),
    row<&cmd21se::get_default_key_config_21se>("get_default_key_config_21se", sync),
    row<&cmd21se::get_light_config_21se>("get_light_config_21se", sync),
    row<&cmd21se::set_light_config_21se>("set_light_config_21se", sync, "config"),
    row<&cmd21se::save_light_config_21se>("save_light_config_21se", sync),
    row<&cmd21se::get_default_light_config_21se>("get_default_light_config_21se", sync),
    row<&cmd21se::get_raw_config_21se>("get_raw_config_21se", sync),
    row<&cmd21se::check_raw_config_21se>("check_raw_config_21se", sync, "config"),
    row<&cmd21se::save_raw_config_21se>("save_raw_config_21se", sync, "config"),
    row<&cmd21se::calibration_key_21se>("calibration_key_21se", sync),
    row<&cmd21se::reset_middle_point_21se>("reset_middle_point_21se", sync),
    row<&cmd21se::get_debug_value_21se>("get_debug_value_21se", async),
    row<&cmd21se::clear_config_21se>("clear_config_21se", sync),
    row<&cmd21se::reset_device_21se>("reset_device_21se", sync),
    row<&cmd21se::erase_firmware_21se>("erase_firmware_21se", sync),
    // 64-key keyboard
    row<&cmdkbd::connect_kb>("connect_kb", sync),
    row<&cmdkbd::get_device_info_kb>("get_device_info_kb", sync),
    row<&cmdkbd::get_device_status_kb>("get_device_status_kb", sync),
    row<&firmware_versions<kFirmwareKb>>("get_firmware_kb_version", sync),
    row<&cmdkbd::get_key_config_kb>("get_key_config_kb", async),
    row<&cmdkbd::set_key_config_kb>("set_key_config_kb", sync, "config"),
    row<&cmdkbd::save_key_config_kb>("save_key_config_kb", sync),
    row<&cmdkbd::get_default_key_config_kb>("get_default_key_config_kb", sync),
    row<&cmdkbd::get_raw_config_kb>("get_raw_config_kb", sync),
    row<&cmdkbd::check_raw_config_kb>("check_raw_config_kb", sync, "config"),
    row<&cmdkbd::save_raw_config_kb>("save_raw_config_kb", sync, "config"),
    row<&cmdkbd::calibration_key_kb>("calibration_key_kb", sync, "keyIndexs"),
    row<&cmdkbd::get_debug_value_kb>("get_debug_value_kb", async),
    row<&cmdkbd::get_debug_value_part_kb>("get_debug_value_part_kb", async, "index"),
    row<&cmdkbd::get_keystates_kb>("get_keystates_kb", async),
    row<&cmdkbd::get_keyvalues_kb>("get_keyvalues_kb", async),
    row<&cmdkbd::get_key_calibrate_status_kb>("get_key_calibrate_status_kb", async),
    row<&cmdkbd::get_hall_config_kb>("get_hall_config_kb", async),
    row<&cmdkbd::clear_config_kb>("clear_config_kb", sync),
    row<&cmdkbd::reset_device_kb>("reset_device_kb", sync),
    row<&cmdkbd::erase_firmware_kb>("erase_firmware_kb", sync),
    // v3 pad
    row<&cmdv3::connect_v3>("connect_v3", sync),
    row<&cmdv3::get_device_info_v3>("get_device_info_v3", sync),
    row<&cmdv3::get_device_status_v3>("get_device_status_v3", sync),
    row<&firmware_versions<kFirmwareV3>>("get_firmware_v3_version", sync),
    row<&cmdv3::get_key_config_v3>("get_key_config_v3", async),
    row<&cmdv3::set_key_config_v3>("set_key_config_v3", sync, "config"),
    row<&cmdv3::save_key_config_v3>("save_key_config_v3", sync),
    row<&cmdv3::get_default_key_config_v3>("get_default_key_config_v3", sync),
    row<&cmdv3::get_raw_config_v3>("get_raw_config_v3", sync),
    row<&cmdv3::check_raw_config_v3>("check_raw_config_v3", sync, "config"),
    row<&cmdv3::save_raw_config_v3>("save_raw_config_v3", sync, "config"),
    row<&cmdv3::calibration_key_v3>("calibration_key_v3", sync, "keyIndexs"),
    row<&cmdv3::get_debug_value_v3>("get_debug_value_v3", async),
    row<&cmdv3::get_debug_value_part_v3>("get_debug_value_part_v3", async, "index"),
    row<&cmdv3::get_keystates_v3>("get_keystates_v3", async),
    row<&cmdv3::get_keyvalues_v3>("get_keyvalues_v3", async),
    row<&cmdv3::get_key_calibrate_status_v3>("get_key_calibrate_status_v3", async),
    row<&cmdv3::get_hall_config_v3>("get_hall_config_v3", async),
    row<&cmdv3::clear_config_v3>("clear_config_v3", sync),
    row<&cmdv3::reset_device_v3>("reset_device_v3", sync),
    row<&cmdv3::erase_firmware_v3>("erase_firmware_v3", sync),
    // the pad boot loader
    row<&cmdiap::connect_iap>("connect_iap", sync),
    row<&cmdiap::iap_start>("iap_start", sync, "data"),
    row<&cmdiap::iap_flush>("iap_flush", sync),
    // the application
    row<&device_list>("device_list", async),
    row<&refresh_devices>("refresh_devices", async),
    row<&connect_device>("connect_device", sync, "deviceInfo"),
    row<&update_firmware_call>("update_firmware_call", sync),
    row<&get_theme>("get_theme", async),
    row<&get_latest_version>("get_latest_version", async),
    row<&check_update>("check_update", async, "version"),
    row<&open_update_url>("open_update_url", async, "version", "str"),
    // presets
    row<&gen_preset_kb>("gen_preset_kb", sync, "name", "config"),
    row<&device_preset::load_preset_kb>("load_preset_kb", sync, "config", "preset"),
    row<&cmdpreset::load_preset_from_file>("load_preset_from_file", async),
    row<&cmdpreset::save_preset_to_file>("save_preset_to_file", async, "preset"),
};

} // namespace

// The span is only a view and owns no rows. It stays valid for the whole run because kCommands is
// a namespace-scope constant with static storage, and that is what the Dispatcher relies on: it
// keeps pointers to the single rows and uses their names as map keys without copying them.
// Building the table in a local container and returning a span over it would leave those pointers
// dangling.
std::span<const Command> command_table() {
    // The array converts to a span that takes its length from the array type, so a new row is
    // picked up without a count to update anywhere. The array itself stays private to this source
    // file, which makes this function the one way to reach the rows; make_command_handler passes
    // its result straight to the Dispatcher.
    return kCommands;
}

} // namespace brinvex_configurator::main
