#pragma once
// The device commands of the v3 pad "BrinvexV3": its probe, connect and command bodies. The bodies
// are the shared board bodies (src/cmd/board_commands.hpp) over this family's traits. Unlike the
// keyboard's, the v3 pad's device object keeps the device record, and these commands convert it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brinvex/src/json/key_codecs.hpp"  // the JSON form of the bindings in the results
#include "brinvex/src/records.hpp"
#include "brinvexv3/src/config.hpp"
#include "brinvexv3/src/conversions.hpp"
#include "brinvexv3/src/trellwick.hpp"
#include "src/cmd/device_info.hpp"
#include "src/cmd/error.hpp"
#include "src/cmd/hid_context.hpp"
#include "src/cmd/probe.hpp"
#include "src/cmd/product_ids.hpp"
#include "src/cmd/slots.hpp"

namespace brinvex_configurator::cmdv3 {

using brinvexv3::kHallKeyCount;
using DebugRecords = std::array<brinvex::KeyDebugRecord, brinvexv3::kDebugRecords>;
using DebugPart = DebugRecords;

struct Family {
    using Device = brinvexv3::BrinvexV3;
    using Config = brinvexv3::config::Device;
    using TextConfig = brinvexv3::config::Config;  // the root of the raw configuration text
    static constexpr std::uint16_t product_id = cmd::kProductIdV3;
    static constexpr std::string_view log_target = "brinvex_configurator::cmdv3";
    static constexpr bool drains_input = true;
    static constexpr bool reports_serial = true;

    // The decoded record replaces the cached one (a failed decode leaves it), then a copy converts.
    static brinvex::Result<Config, brinvex::DeviceError> read_config(Device& device) {
        if (auto read = device.get_key_config(); !read) return brinvex::make_unexpected(read.error());
        return brinvexv3::config::device_from_raw(*device.key_config());
    }
    // The record is cached before it is sent and stays cached when the send fails.
    static brinvex::Status write_config(Device& device, Config config) {
        device.store_key_config(brinvexv3::config::device_to_raw(std::move(config)));
        return device.set_key_config();
    }
    // One Debug request, part 0.
    static brinvex::Result<DebugRecords, brinvex::DeviceError> debug(Device& device) { return device.debug(0); }
    static brinvex::Result<DebugPart, brinvex::DeviceError> debug_part(Device& device, std::uint8_t part) {
        return device.debug(part);
    }
    static Config default_config() {
        return brinvexv3::config::device_from_raw(brinvexv3::config::default_raw_device());
    }
};

std::optional<cmd::ScannedDevice> probe_device(const cmd::HidLibrary& library, const cmd::HidRecord& record);
bool connect_v3(cmd::SlotV3& deviceHandle);

cmd::Result<cmd::DeviceInfo> get_device_info_v3(cmd::SlotV3& deviceHandle);
cmd::Result<brinvex::DeviceStatus> get_device_status_v3(cmd::SlotV3& deviceHandle);
cmd::Result<void> calibration_key_v3(cmd::SlotV3& deviceHandle, std::vector<std::uint8_t> keyIndexs);
cmd::Result<void> clear_config_v3(cmd::SlotV3& deviceHandle);
cmd::Result<void> reset_device_v3(cmd::SlotV3& deviceHandle);
cmd::Result<DebugPart> get_debug_value_part_v3(cmd::SlotV3& deviceHandle, std::uint8_t index);
cmd::Result<DebugRecords> get_debug_value_v3(cmd::SlotV3& deviceHandle);
cmd::Result<std::array<brinvex::HallRange, kHallKeyCount>> get_hall_config_v3(cmd::SlotV3& deviceHandle);
cmd::Result<std::array<std::uint8_t, kHallKeyCount>> get_keystates_v3(cmd::SlotV3& deviceHandle);
cmd::Result<std::array<std::uint16_t, kHallKeyCount>> get_keyvalues_v3(cmd::SlotV3& deviceHandle);
cmd::Result<std::array<bool, kHallKeyCount>> get_key_calibrate_status_v3(cmd::SlotV3& deviceHandle);
cmd::Result<void> erase_firmware_v3(cmd::SlotV3& deviceHandle);
brinvexv3::config::Device get_default_key_config_v3();
cmd::Result<brinvexv3::config::Device> get_key_config_v3(cmd::SlotV3& deviceHandle);
cmd::Result<void> set_key_config_v3(cmd::SlotV3& deviceHandle, brinvexv3::config::Device config);
cmd::Result<void> save_key_config_v3(cmd::SlotV3& deviceHandle);

// The raw configuration text: the whole configuration as TOML.
using Config = brinvexv3::config::Config;
cmd::Result<std::string> get_raw_config_v3(cmd::SlotV3& deviceHandle);
bool check_raw_config_v3(std::string config);
cmd::Result<void> save_raw_config_v3(cmd::SlotV3& deviceHandle, std::string config);

}  // namespace brinvex_configurator::cmdv3
