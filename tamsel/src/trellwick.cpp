/*
 * Adds the old-firmware distinction and a whole-keyboard debug read to the shared board
 * operations. Reading the firmware version sets a flag, and later configuration reads and writes
 * pick their codec and converter by it, so the version has to be read first when the keyboard uses
 * the older record.
 */
#include "tamsel/src/trellwick.hpp"

#include <algorithm>
#include <utility>

#include "tamsel/src/cbor.hpp"
#include "tamsel/src/conversions.hpp"

namespace tamsel {

using brinvex::make_unexpected;
using brinvex::Result;

Trellwick::Trellwick(std::unique_ptr<brinvex::DeviceIo> io, brinvex::Sleeper& sleeper) : Board(std::move(io), sleeper) {}

Status Trellwick::get_firmware_version() {
    auto read = read_firmware_version();
    if (!read) return read;
    // Reached only after a successful read, so a failed one leaves the earlier flag in place.
    old_firmware_ = firmware_version() == kOldFirmwareVersion;
    return {};
}

Result<config::Device, DeviceError> Trellwick::get_key_config() {
    if (old_firmware_) return read_record(&cbor::DeviceOld::deserialize_cbor).map(config::device_from_raw_old);
    return read_record(&cbor::decode_device).map(config::device_from_raw);
}

Status Trellwick::set_key_config(config::Device config) {
    return write_record(old_firmware_ ? cbor::encode_device_old(config::device_to_raw_old(std::move(config)))
                                      : cbor::encode_device(config::device_to_raw(std::move(config))));
}

Result<std::array<brinvex::KeyDebugRecord, kKeyCount>, DeviceError> Trellwick::debug() {
    std::array<brinvex::KeyDebugRecord, kKeyCount> records{};
    for (std::uint8_t part = 0; part < kDebugParts; ++part) {
        auto records_of_part = debug_part(part);
        if (!records_of_part) return make_unexpected(records_of_part.error());
        // Part 3 fills indices 24 to 31.
        std::copy(records_of_part->begin(), records_of_part->end(), records.begin() + part * kDebugPartKeys);
    }
    return records;
}

}  // namespace tamsel
