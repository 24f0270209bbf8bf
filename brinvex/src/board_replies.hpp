#pragma once
// The reply layouts that the 64-key keyboard and the v3 pad share: status flags, key states,
// calibration flags, live values, debug records and Hall ranges. Each reader fills exactly
// `out.size()` entries from the start of the reply data and never reads past the data.

#include <cstdint>
#include <span>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/records.hpp"
#include "common/result.hpp"

namespace brinvex::board {

inline constexpr std::uint8_t kMaxKeyState = 2;  // 0 pressed, 1 released, 2 calibrating

// Bytes 0 to 2: key configuration present, Hall calibration done, enabled; `light` stays absent.
// Fewer than three bytes is InvalidPacket, as for the other byte-per-flag replies.
Result<DeviceStatus, DeviceError> read_status(std::span<const std::uint8_t> data);

// One state byte per key. A missing byte or a state above 2 is InvalidPacket, whichever comes first.
Result<void, DeviceError> read_key_states(std::span<const std::uint8_t> data, std::span<std::uint8_t> out);

// One byte per key, non-zero meaning calibrated. A missing byte is InvalidPacket.
Result<void, DeviceError> read_calibration_flags(std::span<const std::uint8_t> data, std::span<bool> out);

// Big-endian 16-bit values. Too little data is ReadFailed.
Result<void, DeviceError> read_live_values(std::span<const std::uint8_t> data, std::span<std::uint16_t> out);

// 6-byte records: adc value, linear value (16 bits each), press value (halved), key state. In reading
// order, data ending inside a record is ReadFailed and a state above 2 is InvalidPacket.
Result<void, DeviceError> read_debug_records(std::span<const std::uint8_t> data, std::span<KeyDebugRecord> out);

// Triples of 16-bit values in the order adc_max, adc_min, hall_middle. Too little data is ReadFailed.
Result<void, DeviceError> read_hall_ranges(std::span<const std::uint8_t> data, std::span<HallRange> out);

}  // namespace brinvex::board
