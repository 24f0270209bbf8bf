/*
 * Supplies the compile-time description of a second pad family, with the same member names as the
 * cmd3k one, so that one set of templates can serve both. The two descriptions differ in the
 * namespace their types and functions come from, in the product id and in the log target; both
 * flags have the same values. Each command that reaches the pad borrows the caller's Slot4k, which
 * connect_4k has to fill beforehand.
 */
#pragma once
// The device commands of the 4-key pad "Brinvex": its probe, connect and command bodies. The
// bodies are the shared small-pad bodies (src/cmd/pad_commands.hpp) over this family's traits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "brinvexv2/src/brinvex.hpp"
#include "brinvexv2/src/config.hpp"
#include "brinvexv2/src/convert.hpp"
#include "src/cmd/device_info.hpp"
#include "src/cmd/error.hpp"
#include "src/cmd/hid_context.hpp"
#include "src/cmd/probe.hpp"
#include "src/cmd/product_ids.hpp"
#include "src/cmd/slots.hpp"

namespace brinvex_configurator::cmd4k {

// Holds aliases and static constants only, so it is passed as a template argument and never needs
// to be constructed. A member added here for a shared pad body is needed in the cmd3k Family too,
// or that body stops compiling for the other pad.
struct Family {
    using Device = brinvexv2::Brinvex;
    using Key = brinvexv2::Key;
    using Light = brinvexv2::Light;
    using TextConfig = brinvexv2::Config;  // the root of the raw configuration text
    static constexpr std::uint16_t product_id = cmd::kProductId4k;
    // Passed by the shared info and status bodies to their readers, which keeps this family's log
    // lines apart from those of the others.
    static constexpr std::string_view log_target = "brinvex_configurator::cmd4k";
    static constexpr bool drains_input = false;
    static constexpr bool reports_serial = false;

    // The converters come in pairs, to_raw and from_raw, for keys and for light. A field added to
    // one direction has to be added to the other, or a value read from the pad and written back
    // would lose it.
    static constexpr auto key_to_raw = &brinvexv2::key_to_raw;
    static constexpr auto key_from_raw = &brinvexv2::key_from_raw;
    static constexpr auto light_to_raw = &brinvexv2::light_to_raw;
    static constexpr auto light_from_raw = &brinvexv2::light_from_raw;
    static constexpr auto default_raw_key = &brinvexv2::default_raw_key;
    static constexpr auto default_raw_light = &brinvexv2::default_raw_light;
};

// Gets the record and library but no slot, so a scan cannot replace the device that is currently
// connected.
std::optional<cmd::ScannedDevice> probe_device(const cmd::HidLibrary& library, const cmd::HidRecord& record);
bool connect_4k(cmd::Slot4k& deviceHandle);

cmd::Result<cmd::DeviceInfo> get_device_info_4k(cmd::Slot4k& deviceHandle);
cmd::Result<brinvex::DeviceStatus> get_device_status_4k(cmd::Slot4k& deviceHandle);
cmd::Result<void> calibration_key_4k(cmd::Slot4k& deviceHandle);
cmd::Result<void> reset_middle_point_4k(cmd::Slot4k& deviceHandle);
cmd::Result<void> clear_config_4k(cmd::Slot4k& deviceHandle);
cmd::Result<void> reset_device_4k(cmd::Slot4k& deviceHandle);
// The firmware upload in cmdiap works on an IapSlot, so it does not go through this handle; it
// needs its own connect_iap.
cmd::Result<void> erase_firmware_4k(cmd::Slot4k& deviceHandle);
brinvexv2::Key get_default_key_config_4k();
brinvexv2::Light get_default_light_config_4k();
cmd::Result<brinvexv2::Key> get_key_config_4k(cmd::Slot4k& deviceHandle);
cmd::Result<brinvexv2::Light> get_light_config_4k(cmd::Slot4k& deviceHandle);
cmd::Result<void> set_key_config_4k(cmd::Slot4k& deviceHandle, brinvexv2::Key config);
cmd::Result<void> set_light_config_4k(cmd::Slot4k& deviceHandle, brinvexv2::Light config);
cmd::Result<void> save_key_config_4k(cmd::Slot4k& deviceHandle);
cmd::Result<void> save_light_config_4k(cmd::Slot4k& deviceHandle);
cmd::Result<brinvexv2::DebugValue> get_debug_value_4k(cmd::Slot4k& deviceHandle);

// The raw configuration text: the whole configuration as TOML.
using Config = brinvexv2::Config;
cmd::Result<std::string> get_raw_config_4k(cmd::Slot4k& deviceHandle);
// Answers yes or no without a device, whereas saving the text needs the slot and can return an
// error.
bool check_raw_config_4k(std::string config);
cmd::Result<void> save_raw_config_4k(cmd::Slot4k& deviceHandle, std::string config);

}  // namespace brinvex_configurator::cmd4k
