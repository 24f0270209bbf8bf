/*
 * Describes one pad family to generic code at compile time and declares the commands bound to it.
 * The templates read types, constants and function pointers from Family, which needs no instance
 * because its members are all type aliases or static constants. At run time the state lives in the
 * slot: connect_3k fills it, and the commands that talk to the pad take it by reference.
 */
#pragma once
// The device commands of the SE v2 pad "Brinvex SE v2": its probe, connect and command bodies. The
// bodies are the shared small-pad bodies (src/cmd/pad_commands.hpp) over this family's traits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "brinvexv2se/src/brinvex.hpp"
#include "brinvexv2se/src/config.hpp"
#include "brinvexv2se/src/convert.hpp"
#include "src/cmd/device_info.hpp"
#include "src/cmd/error.hpp"
#include "src/cmd/hid_context.hpp"
#include "src/cmd/probe.hpp"
#include "src/cmd/product_ids.hpp"
#include "src/cmd/slots.hpp"

namespace brinvex_configurator::cmd3k {

// The member names are the contract with the command templates, so renaming one breaks their
// instantiation. Device also has to match the slot, because the common commands take a DeviceSlot
// of exactly Family::Device.
struct Family {
    using Device = brinvexv2se::Brinvex;
    using Key = brinvexv2se::Key;
    using Light = brinvexv2se::Light;
    using TextConfig = brinvexv2se::Config;  // the root of the raw configuration text
    static constexpr std::uint16_t product_id = cmd::kProductId3k;
    static constexpr std::string_view log_target = "brinvex_configurator::cmd3k";
    // Known at compile time, so a template can select code by it; the keyboard and v3 families set
    // this flag and the next one to true.
    static constexpr bool drains_input = false;
    static constexpr bool reports_serial = false;

    // Taking an address into auto works only while the function has a single overload; adding a
    // second key_to_raw to brinvexv2se would stop this line compiling. The same holds for the five
    // pointers below.
    static constexpr auto key_to_raw = &brinvexv2se::key_to_raw;
    static constexpr auto key_from_raw = &brinvexv2se::key_from_raw;
    static constexpr auto light_to_raw = &brinvexv2se::light_to_raw;
    static constexpr auto light_from_raw = &brinvexv2se::light_from_raw;
    // A pointer like the converters above, so the default record is produced on each call rather
    // than stored in the traits.
    static constexpr auto default_raw_key = &brinvexv2se::default_raw_key;
    static constexpr auto default_raw_light = &brinvexv2se::default_raw_light;
};

std::optional<cmd::ScannedDevice> probe_device(const cmd::HidLibrary& library, const cmd::HidRecord& record);
// Failure is a plain false with no cmd::Error attached, unlike the Result commands below.
bool connect_3k(cmd::Slot3k& deviceHandle);

cmd::Result<cmd::DeviceInfo> get_device_info_3k(cmd::Slot3k& deviceHandle);
cmd::Result<brinvex::DeviceStatus> get_device_status_3k(cmd::Slot3k& deviceHandle);
cmd::Result<void> calibration_key_3k(cmd::Slot3k& deviceHandle);
cmd::Result<void> reset_middle_point_3k(cmd::Slot3k& deviceHandle);
cmd::Result<void> clear_config_3k(cmd::Slot3k& deviceHandle);
cmd::Result<void> reset_device_3k(cmd::Slot3k& deviceHandle);
cmd::Result<void> erase_firmware_3k(cmd::Slot3k& deviceHandle);
// Returns a plain value instead of a Result and takes no slot, so the defaults are available with
// no pad connected.
brinvexv2se::Key get_default_key_config_3k();
brinvexv2se::Light get_default_light_config_3k();
cmd::Result<brinvexv2se::Key> get_key_config_3k(cmd::Slot3k& deviceHandle);
cmd::Result<brinvexv2se::Light> get_light_config_3k(cmd::Slot3k& deviceHandle);
// Key and light settings travel separately: a caller changing both makes two calls, and the second
// can fail after the first has taken effect.
cmd::Result<void> set_key_config_3k(cmd::Slot3k& deviceHandle, brinvexv2se::Key config);
cmd::Result<void> set_light_config_3k(cmd::Slot3k& deviceHandle, brinvexv2se::Light config);
cmd::Result<void> save_key_config_3k(cmd::Slot3k& deviceHandle);
cmd::Result<void> save_light_config_3k(cmd::Slot3k& deviceHandle);
cmd::Result<brinvexv2se::DebugValue> get_debug_value_3k(cmd::Slot3k& deviceHandle);

// The raw configuration text: the whole configuration as TOML.
using Config = brinvexv2se::Config;
cmd::Result<std::string> get_raw_config_3k(cmd::Slot3k& deviceHandle);
bool check_raw_config_3k(std::string config);
cmd::Result<void> save_raw_config_3k(cmd::Slot3k& deviceHandle, std::string config);

}  // namespace brinvex_configurator::cmd3k
