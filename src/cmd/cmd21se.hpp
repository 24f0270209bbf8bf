/*
 * Binds the SE v2.1 pad to the command code through one traits struct and declares the functions
 * that make up its command set. Commands that talk to the pad take its slot by reference and
 * return a Result, so a failure reaches the caller as a value. The default getters and the text
 * check take no slot and can be called with no pad connected.
 */
#pragma once
// The device commands of the SE v2.1 pad "Brinvex SE v2.1": its probe, connect and command bodies. The
// bodies are the shared small-pad bodies (src/cmd/pad_commands.hpp) over this family's traits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "brinvexv21se/src/brinvex.hpp"
#include "brinvexv21se/src/config.hpp"
#include "brinvexv21se/src/convert.hpp"
#include "src/cmd/device_info.hpp"
#include "src/cmd/error.hpp"
#include "src/cmd/hid_context.hpp"
#include "src/cmd/probe.hpp"
#include "src/cmd/product_ids.hpp"
#include "src/cmd/slots.hpp"

namespace brinvex_configurator::cmd21se {

// Holds only type aliases and static constants, so it is passed as a template argument and needs
// no object. A shared body that uses a name absent here fails to compile when it is instantiated
// for this pad.
struct Family {
    using Device = brinvexv21se::Brinvex;
    using Key = brinvexv21se::Key;
    using Light = brinvexv21se::Light;
    using TextConfig = brinvexv21se::Config;  // the root of the raw configuration text
    static constexpr std::uint16_t product_id = cmd::kProductId21se;
    static constexpr std::string_view log_target = "brinvex_configurator::cmd21se";
    static constexpr bool drains_input = false;
    static constexpr bool reports_serial = true;

    // These are addresses of free functions. auto can deduce the pointer type only while each name
    // has a single overload, so adding another one in the pad's library would break these lines.
    static constexpr auto key_to_raw = &brinvexv21se::key_to_raw;
    static constexpr auto key_from_raw = &brinvexv21se::key_from_raw;
    static constexpr auto light_to_raw = &brinvexv21se::light_to_raw;
    static constexpr auto light_from_raw = &brinvexv21se::light_from_raw;
    static constexpr auto default_raw_key = &brinvexv21se::default_raw_key;
    static constexpr auto default_raw_light = &brinvexv21se::default_raw_light;
};

// The optional has no room for an error: a record that yields no device comes back empty, without
// a reason.
std::optional<cmd::ScannedDevice> probe_device(const cmd::HidLibrary& library, const cmd::HidRecord& record);
bool connect_21se(cmd::Slot21se& deviceHandle);

cmd::Result<cmd::DeviceInfo> get_device_info_21se(cmd::Slot21se& deviceHandle);
cmd::Result<brinvex::DeviceStatus> get_device_status_21se(cmd::Slot21se& deviceHandle);
cmd::Result<void> calibration_key_21se(cmd::Slot21se& deviceHandle);
cmd::Result<void> reset_middle_point_21se(cmd::Slot21se& deviceHandle);
cmd::Result<void> clear_config_21se(cmd::Slot21se& deviceHandle);
cmd::Result<void> reset_device_21se(cmd::Slot21se& deviceHandle);
cmd::Result<void> erase_firmware_21se(cmd::Slot21se& deviceHandle);
// Returned as plain values, since there is no device exchange that could fail.
brinvexv21se::Key get_default_key_config_21se();
brinvexv21se::Light get_default_light_config_21se();
cmd::Result<brinvexv21se::Key> get_key_config_21se(cmd::Slot21se& deviceHandle);
cmd::Result<brinvexv21se::Light> get_light_config_21se(cmd::Slot21se& deviceHandle);
// The configuration is taken by value, so the body owns its copy and may move it onwards.
cmd::Result<void> set_key_config_21se(cmd::Slot21se& deviceHandle, brinvexv21se::Key config);
cmd::Result<void> set_light_config_21se(cmd::Slot21se& deviceHandle, brinvexv21se::Light config);
cmd::Result<void> save_key_config_21se(cmd::Slot21se& deviceHandle);
cmd::Result<void> save_light_config_21se(cmd::Slot21se& deviceHandle);
cmd::Result<brinvexv21se::DebugValue> get_debug_value_21se(cmd::Slot21se& deviceHandle);

// The raw configuration text: the whole configuration as TOML.
using Config = brinvexv21se::Config;
cmd::Result<std::string> get_raw_config_21se(cmd::Slot21se& deviceHandle);
// Answers only yes or no about the text; save_raw_config_21se returns a Result and can carry an
// error.
bool check_raw_config_21se(std::string config);
cmd::Result<void> save_raw_config_21se(cmd::Slot21se& deviceHandle, std::string config);

}  // namespace brinvex_configurator::cmd21se
