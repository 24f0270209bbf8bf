/*
 * Instantiates the board command templates with the v3 pad's Family, forwarding each call and
 * returning its result unchanged. The keyboard uses the same templates, so what differs between
 * the two comes from their Family traits. For this pad those traits also keep a cached raw record
 * inside the device object, which reading refreshes and writing overwrites. The slot passed by the
 * caller therefore carries both the connection and that cached configuration from one command to
 * the next.
 */
#include "src/cmd/cmdv3.hpp"

#include "src/cmd/board_commands.hpp"
#include "src/cmd/connect.hpp"
#include "src/cmd/raw_config_commands.hpp"

namespace brinvex_configurator::cmdv3 {

std::optional<cmd::ScannedDevice> probe_device(const cmd::HidLibrary& library, const cmd::HidRecord& record) {
    return cmd::probe_family<Family>(library, record);
}

bool connect_v3(cmd::SlotV3& deviceHandle) { return cmd::connect_family<Family>(deviceHandle); }

cmd::Result<cmd::DeviceInfo> get_device_info_v3(cmd::SlotV3& deviceHandle) {
    return cmd::get_device_info<Family>(deviceHandle);
}

cmd::Result<brinvex::DeviceStatus> get_device_status_v3(cmd::SlotV3& deviceHandle) {
    return cmd::get_device_status<Family>(deviceHandle);
}

cmd::Result<void> calibration_key_v3(cmd::SlotV3& deviceHandle, std::vector<std::uint8_t> keyIndexs) {
    return cmd::board::calibration_key<Family>(deviceHandle, std::move(keyIndexs));
}

cmd::Result<void> clear_config_v3(cmd::SlotV3& deviceHandle) { return cmd::board::clear_config<Family>(deviceHandle); }

cmd::Result<void> reset_device_v3(cmd::SlotV3& deviceHandle) { return cmd::reset_device<Family>(deviceHandle); }

// DebugPart and DebugRecords are the same type for this family, so index 0 makes the same device
// request as get_debug_value_v3.
cmd::Result<DebugPart> get_debug_value_part_v3(cmd::SlotV3& deviceHandle, std::uint8_t index) {
    return cmd::board::get_debug_value_part<Family>(deviceHandle, index);
}

cmd::Result<DebugRecords> get_debug_value_v3(cmd::SlotV3& deviceHandle) {
    return cmd::board::get_debug_value<Family>(deviceHandle);
}

// Sized by kHallKeyCount, as are the state, value and calibration results below; the debug results
// use kDebugRecords instead, so the two kinds of array need not line up.
cmd::Result<std::array<brinvex::HallRange, kHallKeyCount>> get_hall_config_v3(cmd::SlotV3& deviceHandle) {
    return cmd::board::get_hall_config<Family>(deviceHandle);
}

cmd::Result<std::array<std::uint8_t, kHallKeyCount>> get_keystates_v3(cmd::SlotV3& deviceHandle) {
    return cmd::board::get_keystates<Family>(deviceHandle);
}

cmd::Result<std::array<std::uint16_t, kHallKeyCount>> get_keyvalues_v3(cmd::SlotV3& deviceHandle) {
    return cmd::board::get_keyvalues<Family>(deviceHandle);
}

cmd::Result<std::array<bool, kHallKeyCount>> get_key_calibrate_status_v3(cmd::SlotV3& deviceHandle) {
    return cmd::board::get_key_calibrate_status<Family>(deviceHandle);
}

cmd::Result<void> erase_firmware_v3(cmd::SlotV3& deviceHandle) { return cmd::erase_firmware<Family>(deviceHandle); }

// Built from the default raw record alone; the record cached in a connected device is neither read
// nor changed.
brinvexv3::config::Device get_default_key_config_v3() { return Family::default_config(); }

// Also refreshes the cached record, so this is more than a plain query.
cmd::Result<brinvexv3::config::Device> get_key_config_v3(cmd::SlotV3& deviceHandle) {
    return cmd::board::get_key_config<Family>(deviceHandle);
}

// When sending fails, the cached record already holds the new settings while the pad may not. A
// later successful get_key_config_v3 brings the two together again.
cmd::Result<void> set_key_config_v3(cmd::SlotV3& deviceHandle, brinvexv3::config::Device config) {
    return cmd::board::set_key_config<Family>(deviceHandle, std::move(config));
}

// Takes no configuration, so settings have to be passed to set_key_config_v3 before this call.
cmd::Result<void> save_key_config_v3(cmd::SlotV3& deviceHandle) {
    return cmd::save_key_config<Family>(deviceHandle);
}

cmd::Result<std::string> get_raw_config_v3(cmd::SlotV3& deviceHandle) {
    return cmd::board::get_raw_config<Family>(deviceHandle);
}

// Works on the text alone and leaves the slot and its cached record untouched.
bool check_raw_config_v3(std::string config) { return cmd::check_raw_config<Family>(config); }

cmd::Result<void> save_raw_config_v3(cmd::SlotV3& deviceHandle, std::string config) {
    return cmd::board::save_raw_config<Family>(deviceHandle, config);
}

}  // namespace brinvex_configurator::cmdv3
