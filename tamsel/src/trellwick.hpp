#pragma once
// The 64-key keyboard's device object: one operation per request the keyboard understands, over
// the shared device link. Per-key results are ordered by key index.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "brinvex/src/board/board_device.hpp"
#include "brinvex/src/device_error.hpp"
#include "brinvex/src/device_io.hpp"
#include "brinvex/src/device_link.hpp"
#include "brinvex/src/family.hpp"
#include "brinvex/src/records.hpp"
#include "common/result.hpp"
#include "tamsel/src/config.hpp"

namespace tamsel {

using brinvex::DeviceError;
using brinvex::Status;

inline constexpr std::size_t kDebugPartKeys = 8;  // keys per Debug and GetHallConfig reply
inline constexpr std::uint8_t kDebugParts = kKeyCount / kDebugPartKeys;

// The firmware version whose configuration record lacks the SOCD slots.
inline constexpr std::string_view kOldFirmwareVersion = "0.1.2";

struct KeyboardTraits {
    static constexpr const brinvex::FamilyTraits* link = &brinvex::kKeyboardFamily;
    // The operations' lines in the two diagnostic lines of an unexpected reply.
    static constexpr brinvex::board::OperationLines lines{
        .get_device_name = 46,
        .get_firmware_version = 61,
        .get_status = 79,
        .debug = 101,
        .get_hall_config = 190,
        .set_key_config = 229,
        .save_key_config = 241,
        .clear_key_config = 253,
        .clear_hall_config = 265,
        .calibration_key = 289,
        .erase_firmware = 301,
        .reset = 313,
    };
    static constexpr std::size_t key_count = kKeyCount;
    static constexpr std::size_t state_part_keys = 32;
    static constexpr std::array<std::size_t, 3> value_part_keys = {30, 30, 4};
    static constexpr std::size_t hall_part_keys = kDebugPartKeys;
    static constexpr std::size_t debug_records = kDebugPartKeys;
};

class Trellwick : public brinvex::board::Board<KeyboardTraits> {
public:
    explicit Trellwick(std::unique_ptr<brinvex::DeviceIo> io, brinvex::Sleeper& sleeper = brinvex::system_sleeper());

    // Also sets the old-firmware flag: true exactly for the version "0.1.2".
    Status get_firmware_version();
    // Selects the older configuration record (no SOCD pairs) for reads and writes.
    bool old_firmware() const { return old_firmware_; }

    // Reads and converts the record in the form the old-firmware flag selects.
    brinvex::Result<config::Device, DeviceError> get_key_config();
    // Loads the configuration into the keyboard; save_key_config makes it keep it.
    Status set_key_config(config::Device config);

    // Keys 8 x part to 8 x part + 7; any part number is passed on unchanged.
    brinvex::Result<std::array<brinvex::KeyDebugRecord, kDebugPartKeys>, DeviceError> debug_part(std::uint8_t part) {
        return debug_records(part);
    }
    brinvex::Result<std::array<brinvex::KeyDebugRecord, kKeyCount>, DeviceError> debug();

private:
    bool old_firmware_ = false;
};

}  // namespace tamsel
