/*
 * Describes the keyboard to the board command templates and declares its commands. Besides types
 * and constants, Family has small static functions through which a template reads, writes and
 * debugs a device without knowing how that family stores its configuration. Here they forward
 * straight to the device object, while the v3 Family converts records in the same places. Data
 * therefore flows from slot to template to Family function to device, and results return the same
 * way.
 */
#pragma once
// The device commands of the 64-key keyboard "Tamsel": its probe, connect and command bodies. The
// bodies are the shared board bodies (src/cmd/board_commands.hpp) over this family's traits.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brinvex/src/json/key_codecs.hpp"  // the JSON form of the bindings in the results
#include "brinvex/src/records.hpp"
#include "src/cmd/device_info.hpp"
#include "src/cmd/error.hpp"
#include "src/cmd/hid_context.hpp"
#include "src/cmd/probe.hpp"
#include "src/cmd/product_ids.hpp"
#include "src/cmd/slots.hpp"
#include "tamsel/src/config.hpp"
#include "tamsel/src/conversions.hpp"
#include "tamsel/src/trellwick.hpp"

namespace brinvex_configurator::cmdkbd {

using tamsel::kKeyCount;
using DebugRecords = std::array<brinvex::KeyDebugRecord, kKeyCount>;
using DebugPart = std::array<brinvex::KeyDebugRecord, tamsel::kDebugPartKeys>;

// Config inside this struct is tamsel::config::Device, the settings object of the get and set
// commands. The alias named Config further down at namespace scope is the root of the text form,
// called TextConfig here, so the two must not be swapped.
struct Family {
    using Device = tamsel::Trellwick;
    using Config = tamsel::config::Device;
    using TextConfig = tamsel::config::Config;  // the root of the raw configuration text
    static constexpr std::uint16_t product_id = cmd::kProductIdKb;
    static constexpr std::string_view log_target = "brinvex_configurator::cmdkbd";
    // True here and in the v3 family, false in both small-pad families; the same goes for
    // reports_serial.
    static constexpr bool drains_input = true;
    static constexpr bool reports_serial = true;

    // The device object converts, in the record form its firmware version selects.
    static brinvex::Result<Config, brinvex::DeviceError> read_config(Device& device) {
        // Already a converted Config, so it is returned as is; converting again here would be
        // wrong for this family.
        return device.get_key_config();
    }
    // Config is a by-value parameter, so a template can move its copy in and this function can
    // move it on to the device.
    static brinvex::Status write_config(Device& device, Config config) {
        return device.set_key_config(std::move(config));
    }
    // Parts 0 to 7, eight records each.
    static brinvex::Result<DebugRecords, brinvex::DeviceError> debug(Device& device) { return device.debug(); }
    // The part number is passed on as given. With 64 keys in parts of eight, 7 is the last one.
    static brinvex::Result<DebugPart, brinvex::DeviceError> debug_part(Device& device, std::uint8_t part) {
        return device.debug_part(part);
    }
    // Starts from the raw default and sends it through device_from_raw, so the raw record remains
    // the one source of the defaults and a change to the conversion shows up here too.
    static Config default_config() { return tamsel::config::device_from_raw(tamsel::config::default_raw_device()); }
};

std::optional<cmd::ScannedDevice> probe_device(const cmd::HidLibrary& library, const cmd::HidRecord& record);
// Returns only success or failure; the commands below report a cmd::Error instead.
bool connect_kb(cmd::SlotKb& deviceHandle);

cmd::Result<cmd::DeviceInfo> get_device_info_kb(cmd::SlotKb& deviceHandle);
cmd::Result<brinvex::DeviceStatus> get_device_status_kb(cmd::SlotKb& deviceHandle);
cmd::Result<void> calibration_key_kb(cmd::SlotKb& deviceHandle, std::vector<std::uint8_t> keyIndexs);
cmd::Result<void> clear_config_kb(cmd::SlotKb& deviceHandle);
cmd::Result<void> reset_device_kb(cmd::SlotKb& deviceHandle);
cmd::Result<DebugPart> get_debug_value_part_kb(cmd::SlotKb& deviceHandle, std::uint8_t index);
// Holds kKeyCount records, against kDebugPartKeys in the result of the part command above, so the
// two results are different types.
cmd::Result<DebugRecords> get_debug_value_kb(cmd::SlotKb& deviceHandle);
cmd::Result<std::array<brinvex::HallRange, kKeyCount>> get_hall_config_kb(cmd::SlotKb& deviceHandle);
cmd::Result<std::array<std::uint8_t, kKeyCount>> get_keystates_kb(cmd::SlotKb& deviceHandle);
cmd::Result<std::array<std::uint16_t, kKeyCount>> get_keyvalues_kb(cmd::SlotKb& deviceHandle);
cmd::Result<std::array<bool, kKeyCount>> get_key_calibrate_status_kb(cmd::SlotKb& deviceHandle);
cmd::Result<void> erase_firmware_kb(cmd::SlotKb& deviceHandle);
tamsel::config::Device get_default_key_config_kb();
cmd::Result<tamsel::config::Device> get_key_config_kb(cmd::SlotKb& deviceHandle);
// Replaces the configuration as one object; save_key_config_kb is a separate call that takes no
// configuration, only the slot.
cmd::Result<void> set_key_config_kb(cmd::SlotKb& deviceHandle, tamsel::config::Device config);
cmd::Result<void> save_key_config_kb(cmd::SlotKb& deviceHandle);

// The raw configuration text: the whole configuration as TOML.
using Config = tamsel::config::Config;
cmd::Result<std::string> get_raw_config_kb(cmd::SlotKb& deviceHandle);
bool check_raw_config_kb(std::string config);
cmd::Result<void> save_raw_config_kb(cmd::SlotKb& deviceHandle, std::string config);

}  // namespace brinvex_configurator::cmdkbd
