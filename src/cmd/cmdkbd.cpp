/*
 * Ties the board command templates to the keyboard's Family, one short forward per command, with
 * no state of its own. Commands on the keyboard take the caller's slot, filled by connect_kb, and
 * hand back the template's result as it is. Unlike the pads, this family has one configuration
 * object and no separate light part, so a single get, set and save cover it. The fixed-size arrays
 * in the results are sized at compile time from the device's key counts.
 */
#include "src/cmd/cmdkbd.hpp"

#include "src/cmd/board_commands.hpp"
#include "src/cmd/connect.hpp"
#include "src/cmd/raw_config_commands.hpp"

namespace brinvex_configurator::cmdkbd {

std::optional<cmd::ScannedDevice> probe_device(const cmd::HidLibrary& library, const cmd::HidRecord& record) {
    return cmd::probe_family<Family>(library, record);
}

bool connect_kb(cmd::SlotKb& deviceHandle) { return cmd::connect_family<Family>(deviceHandle); }

cmd::Result<cmd::DeviceInfo> get_device_info_kb(cmd::SlotKb& deviceHandle) {
    return cmd::get_device_info<Family>(deviceHandle);
}

cmd::Result<brinvex::DeviceStatus> get_device_status_kb(cmd::SlotKb& deviceHandle) {
    return cmd::get_device_status<Family>(deviceHandle);
}

// The caller chooses the keys here, whereas the pads' calibration commands take no selection. The
// list is moved on, not copied.
cmd::Result<void> calibration_key_kb(cmd::SlotKb& deviceHandle, std::vector<std::uint8_t> keyIndexs) {
    return cmd::board::calibration_key<Family>(deviceHandle, std::move(keyIndexs));
}

cmd::Result<void> clear_config_kb(cmd::SlotKb& deviceHandle) { return cmd::board::clear_config<Family>(deviceHandle); }

cmd::Result<void> reset_device_kb(cmd::SlotKb& deviceHandle) { return cmd::reset_device<Family>(deviceHandle); }

// Returns one part of the debug records, kDebugPartKeys of them, for a caller that does not need
// the full set from get_debug_value_kb.
cmd::Result<DebugPart> get_debug_value_part_kb(cmd::SlotKb& deviceHandle, std::uint8_t index) {
    return cmd::board::get_debug_value_part<Family>(deviceHandle, index);
}

cmd::Result<DebugRecords> get_debug_value_kb(cmd::SlotKb& deviceHandle) {
    return cmd::board::get_debug_value<Family>(deviceHandle);
}

// One range per key: the array length is kKeyCount, as in the state, value and calibration results
// below, so the same index can be used across all four.
cmd::Result<std::array<brinvex::HallRange, kKeyCount>> get_hall_config_kb(cmd::SlotKb& deviceHandle) {
    return cmd::board::get_hall_config<Family>(deviceHandle);
}

cmd::Result<std::array<std::uint8_t, kKeyCount>> get_keystates_kb(cmd::SlotKb& deviceHandle) {
    return cmd::board::get_keystates<Family>(deviceHandle);
}

cmd::Result<std::array<std::uint16_t, kKeyCount>> get_keyvalues_kb(cmd::SlotKb& deviceHandle) {
    return cmd::board::get_keyvalues<Family>(deviceHandle);
}

cmd::Result<std::array<bool, kKeyCount>> get_key_calibrate_status_kb(cmd::SlotKb& deviceHandle) {
    return cmd::board::get_key_calibrate_status<Family>(deviceHandle);
}

cmd::Result<void> erase_firmware_kb(cmd::SlotKb& deviceHandle) { return cmd::erase_firmware<Family>(deviceHandle); }

// Asks the traits directly instead of a template, since no device takes part and nothing can be
// reported as a device error.
tamsel::config::Device get_default_key_config_kb() { return Family::default_config(); }

cmd::Result<tamsel::config::Device> get_key_config_kb(cmd::SlotKb& deviceHandle) {
    return cmd::board::get_key_config<Family>(deviceHandle);
}

// Takes the whole configuration, so a caller changing one setting starts from get_key_config_kb or
// the defaults and sends everything back.
cmd::Result<void> set_key_config_kb(cmd::SlotKb& deviceHandle, tamsel::config::Device config) {
    return cmd::board::set_key_config<Family>(deviceHandle, std::move(config));
}

cmd::Result<void> save_key_config_kb(cmd::SlotKb& deviceHandle) {
    return cmd::save_key_config<Family>(deviceHandle);
}

cmd::Result<std::string> get_raw_config_kb(cmd::SlotKb& deviceHandle) {
    return cmd::board::get_raw_config<Family>(deviceHandle);
}

// Checks against Family::TextConfig, a different type from the one set_key_config_kb takes.
bool check_raw_config_kb(std::string config) { return cmd::check_raw_config<Family>(config); }

cmd::Result<void> save_raw_config_kb(cmd::SlotKb& deviceHandle, std::string config) {
    return cmd::board::save_raw_config<Family>(deviceHandle, config);
}

}  // namespace brinvex_configurator::cmdkbd
