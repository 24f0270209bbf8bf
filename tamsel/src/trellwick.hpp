#pragma once
// The 64-key keyboard's device object: one operation per request the keyboard understands, over
// the shared device link. Per-key results are ordered by key index.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/device_io.hpp"
#include "brinvex/src/device_link.hpp"
#include "brinvex/src/records.hpp"
#include "brinvex/src/result.hpp"
#include "tamsel/src/config.hpp"

namespace tamsel {

using brinvex::DeviceError;
using brinvex::Status;

inline constexpr std::size_t kDebugPartKeys = 8;  // keys per Debug and GetHallConfig reply
inline constexpr std::uint8_t kDebugParts = kKeyCount / kDebugPartKeys;

// The firmware version whose configuration record lacks the SOCD slots.
inline constexpr std::string_view kOldFirmwareVersion = "0.1.2";

class Trellwick {
public:
    explicit Trellwick(std::unique_ptr<brinvex::DeviceIo> io, brinvex::Sleeper& sleeper = brinvex::system_sleeper());

    brinvex::DeviceLink& link() { return link_; }
    brinvex::DeviceIo& io() { return link_.io(); }

    brinvex::Result<bool, DeviceError> ping() { return link_.ping(); }

    Status get_device_name();
    // Also sets the old-firmware flag: true exactly for the version "0.1.2".
    Status get_firmware_version();
    const std::optional<std::string>& device_name() const { return link_.device_name(); }
    const std::optional<std::string>& firmware_version() const { return link_.firmware_version(); }
    // Selects the older configuration record (no SOCD pairs) for reads and writes.
    bool old_firmware() const { return old_firmware_; }

    brinvex::Result<brinvex::DeviceStatus, DeviceError> get_status();
    Status reset();
    Status erase_firmware();
    // Calibrates the given keys (key indices, sent in the given order).
    Status calibration_key(std::span<const std::uint8_t> keys);

    // Reads and converts the record in the form the old-firmware flag selects.
    brinvex::Result<config::Device, DeviceError> get_key_config();
    // Loads the configuration into the keyboard; save_key_config makes it keep it.
    Status set_key_config(config::Device config);
    Status save_key_config();
    Status clear_key_config();
    Status clear_hall_config();

    brinvex::Result<std::array<std::uint8_t, kKeyCount>, DeviceError> debug_key_state();
    brinvex::Result<std::array<std::uint16_t, kKeyCount>, DeviceError> debug_value();
    // Keys 8 x part to 8 x part + 7; the part is sent unchanged.
    brinvex::Result<std::array<brinvex::KeyDebugRecord, kDebugPartKeys>, DeviceError> debug_part(std::uint8_t part);
    brinvex::Result<std::array<brinvex::KeyDebugRecord, kKeyCount>, DeviceError> debug();
    brinvex::Result<std::array<brinvex::HallRange, kKeyCount>, DeviceError> get_hall_config();
    brinvex::Result<std::array<bool, kKeyCount>, DeviceError> calibrate_key_status();

private:
    Status command(brinvex::PacketId id, int line);

    brinvex::DeviceLink link_;
    bool old_firmware_ = false;
};

}  // namespace tamsel
