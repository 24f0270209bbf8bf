#pragma once
// The v3 pad's device object. Every live read is a single request; the configuration read fills the
// cached record and the configuration write sends it, while the device commands convert between
// the cache and the interface configuration.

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
#include "brinvexv3/src/cbor.hpp"

namespace brinvexv3 {

using brinvex::DeviceError;
using brinvex::Status;

inline constexpr std::size_t kDebugRecords = 7;  // records of one Debug reply

class BrinvexV3 {
public:
    explicit BrinvexV3(std::unique_ptr<brinvex::DeviceIo> io, brinvex::Sleeper& sleeper = brinvex::system_sleeper());

    brinvex::DeviceLink& link() { return link_; }
    brinvex::DeviceIo& io() { return link_.io(); }

    brinvex::Result<bool, DeviceError> ping() { return link_.ping(); }

    Status get_device_name();
    Status get_firmware_version();
    const std::optional<std::string>& device_name() const { return link_.device_name(); }
    const std::optional<std::string>& firmware_version() const { return link_.firmware_version(); }

    // The cached device record: empty until a configuration read succeeds or one is stored.
    const std::optional<cbor::Device>& key_config() const { return key_config_; }
    void store_key_config(cbor::Device record) { key_config_ = std::move(record); }

    brinvex::Result<brinvex::DeviceStatus, DeviceError> get_status();
    Status reset();
    Status erase_firmware();
    // Calibrates the given keys (key indices, sent in the given order).
    Status calibration_key(std::span<const std::uint8_t> keys);

    // Reads the record into the cache; a failed read leaves the cache as it was.
    Status get_key_config();
    // Sends the cached record; EmptyConfig, with nothing sent, when none is cached.
    Status set_key_config();
    Status save_key_config();
    Status clear_key_config();
    Status clear_hall_config();

    brinvex::Result<std::array<std::uint8_t, kHallKeyCount>, DeviceError> debug_key_state();
    brinvex::Result<std::array<std::uint16_t, kHallKeyCount>, DeviceError> debug_value();
    // The part is sent unchanged.
    brinvex::Result<std::array<brinvex::KeyDebugRecord, kDebugRecords>, DeviceError> debug(std::uint8_t part);
    brinvex::Result<std::array<brinvex::HallRange, kHallKeyCount>, DeviceError> get_hall_config();
    brinvex::Result<std::array<bool, kHallKeyCount>, DeviceError> calibrate_key_status();

private:
    Status command(brinvex::PacketId id, int line);

    brinvex::DeviceLink link_;
    std::optional<cbor::Device> key_config_;
};

}  // namespace brinvexv3
