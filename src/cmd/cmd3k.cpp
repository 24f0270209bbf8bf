/*
 * Binds the shared command templates to one device family: each function is a one-line forward
 * that instantiates a template with Family and returns its answer unchanged. The file keeps no
 * state; commands that reach the pad work on the slot the caller passes in, which connect_3k
 * fills. Key and light settings run through the same get_config and set_config templates and
 * differ in the part tag alone. A change of behaviour belongs in the template, where it reaches
 * the other families using it, or in the Family traits.
 */
#include "src/cmd/cmd3k.hpp"

#include "src/cmd/connect.hpp"
#include "src/cmd/raw_config_commands.hpp"
#include "src/cmd/pad_commands.hpp"

namespace brinvex_configurator::cmd3k {

std::optional<cmd::ScannedDevice> probe_device(const cmd::HidLibrary& library, const cmd::HidRecord& record) {
    return cmd::probe_family<Family>(library, record);
}

bool connect_3k(cmd::Slot3k& deviceHandle) { return cmd::connect_family<Family>(deviceHandle); }

cmd::Result<cmd::DeviceInfo> get_device_info_3k(cmd::Slot3k& deviceHandle) {
    return cmd::get_device_info<Family>(deviceHandle);
}

cmd::Result<brinvex::DeviceStatus> get_device_status_3k(cmd::Slot3k& deviceHandle) {
    return cmd::get_device_status<Family>(deviceHandle);
}

cmd::Result<void> calibration_key_3k(cmd::Slot3k& deviceHandle) {
    return cmd::pad::calibration_key<Family>(deviceHandle);
}

cmd::Result<void> reset_middle_point_3k(cmd::Slot3k& deviceHandle) {
    return cmd::pad::reset_middle_point<Family>(deviceHandle);
}

cmd::Result<void> clear_config_3k(cmd::Slot3k& deviceHandle) { return cmd::pad::clear_config<Family>(deviceHandle); }

// The old device object stays in the slot after a reset, so connect_3k has to run again before
// further commands can reach the pad.
cmd::Result<void> reset_device_3k(cmd::Slot3k& deviceHandle) { return cmd::reset_device<Family>(deviceHandle); }

cmd::Result<void> erase_firmware_3k(cmd::Slot3k& deviceHandle) { return cmd::erase_firmware<Family>(deviceHandle); }

brinvexv2se::Key get_default_key_config_3k() { return cmd::pad::get_default_key_config<Family>(); }

brinvexv2se::Light get_default_light_config_3k() { return cmd::pad::get_default_light_config<Family>(); }

// The KeyPart tag makes the shared body yield a Key rather than a Light, so tag and return type
// have to change together.
cmd::Result<brinvexv2se::Key> get_key_config_3k(cmd::Slot3k& deviceHandle) {
    return cmd::pad::get_config<Family, cmd::pad::KeyPart>(deviceHandle);
}

cmd::Result<brinvexv2se::Light> get_light_config_3k(cmd::Slot3k& deviceHandle) {
    return cmd::pad::get_config<Family, cmd::pad::LightPart>(deviceHandle);
}

// Taken by value and moved on, so a caller that passes a named object keeps its own copy intact.
cmd::Result<void> set_key_config_3k(cmd::Slot3k& deviceHandle, brinvexv2se::Key config) {
    return cmd::pad::set_config<Family, cmd::pad::KeyPart>(deviceHandle, std::move(config));
}

cmd::Result<void> set_light_config_3k(cmd::Slot3k& deviceHandle, brinvexv2se::Light config) {
    return cmd::pad::set_config<Family, cmd::pad::LightPart>(deviceHandle, std::move(config));
}

cmd::Result<void> save_key_config_3k(cmd::Slot3k& deviceHandle) { return cmd::save_key_config<Family>(deviceHandle); }

cmd::Result<void> save_light_config_3k(cmd::Slot3k& deviceHandle) {
    return cmd::pad::save_light_config<Family>(deviceHandle);
}

cmd::Result<brinvexv2se::DebugValue> get_debug_value_3k(cmd::Slot3k& deviceHandle) {
    return cmd::pad::get_debug_value<Family>(deviceHandle);
}

cmd::Result<std::string> get_raw_config_3k(cmd::Slot3k& deviceHandle) {
    return cmd::pad::get_raw_config<Family>(deviceHandle);
}

// Needs no slot, so a text can be checked with no pad connected; the bare bool gives no reason for
// a refusal.
bool check_raw_config_3k(std::string config) { return cmd::check_raw_config<Family>(config); }

cmd::Result<void> save_raw_config_3k(cmd::Slot3k& deviceHandle, std::string config) {
    return cmd::pad::save_raw_config<Family>(deviceHandle, config);
}

}  // namespace brinvex_configurator::cmd3k
