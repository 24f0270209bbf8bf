#pragma once
// The v3 pad's device object. Every live read is a single request; the configuration read fills the
// cached record and the configuration write sends it, while the device commands convert between
// the cache and the interface configuration.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "brinvex/src/board/board_device.hpp"
#include "brinvex/src/device_error.hpp"
#include "brinvex/src/device_io.hpp"
#include "brinvex/src/device_link.hpp"
#include "brinvex/src/family.hpp"
#include "brinvex/src/records.hpp"
#include "brinvexv3/src/cbor.hpp"
#include "common/result.hpp"

namespace brinvexv3 {

using brinvex::DeviceError;
using brinvex::Status;

inline constexpr std::size_t kDebugRecords = 7;  // records of one Debug reply

struct V3Traits {
    static constexpr const brinvex::FamilyTraits* link = &brinvex::kV3Family;
    // The operations' lines in the two diagnostic lines of an unexpected reply.
    static constexpr brinvex::board::OperationLines lines{
        .get_device_name = 47,
        .get_firmware_version = 60,
        .get_status = 78,
        .debug = 100,
        .get_hall_config = 161,
        .set_key_config = 189,
        .save_key_config = 201,
        .clear_key_config = 213,
        .clear_hall_config = 225,
        .calibration_key = 249,
        .erase_firmware = 261,
        .reset = 273,
    };
    // Every reply series is a single part.
    static constexpr std::size_t key_count = kHallKeyCount;
    static constexpr std::size_t state_part_keys = kHallKeyCount;
    static constexpr std::array<std::size_t, 1> value_part_keys = {kHallKeyCount};
    static constexpr std::size_t hall_part_keys = kHallKeyCount;
    static constexpr std::size_t debug_records = kDebugRecords;
};

class BrinvexV3 : public brinvex::board::Board<V3Traits> {
public:
    explicit BrinvexV3(std::unique_ptr<brinvex::DeviceIo> io, brinvex::Sleeper& sleeper = brinvex::system_sleeper());

    Status get_firmware_version() { return read_firmware_version(); }

    // The cached device record: empty until a configuration read succeeds or one is stored.
    const std::optional<cbor::Device>& key_config() const { return key_config_; }
    void store_key_config(cbor::Device record) { key_config_ = std::move(record); }

    // Reads the record into the cache; a failed read leaves the cache as it was.
    Status get_key_config();
    // Sends the cached record; EmptyConfig, with nothing sent, when none is cached.
    Status set_key_config();

    // Any part number is passed on unchanged.
    brinvex::Result<std::array<brinvex::KeyDebugRecord, kDebugRecords>, DeviceError> debug(std::uint8_t part) {
        return debug_records(part);
    }

private:
    std::optional<cbor::Device> key_config_;
};

}  // namespace brinvexv3
