#pragma once
// Pieces of the small pads' live-value replies, read front to back with one cursor. Running out of
// data is ReadFailed; a state above 2 is InvalidPacket, tested as soon as the state is read.

#include "brinvex/src/byte_reader.hpp"
#include "brinvex/src/device_error.hpp"
#include "brinvex/src/records.hpp"
#include "common/result.hpp"

namespace brinvex::pad {

// Four 16-bit values: raw, linearised, travel (taken unscaled) and the key state.
Result<KeyDebugRecord, DeviceError> read_wide_key_record(ByteReader& reader);
// Three 16-bit values and a one-byte state; the travel counts half units.
Result<KeyDebugRecord, DeviceError> read_narrow_key_record(ByteReader& reader);

// A state (0 pressed, 1 released, 2 calibrating) of 16 or 8 bits.
Result<std::uint8_t, DeviceError> read_wide_state(ByteReader& reader);
Result<std::uint8_t, DeviceError> read_narrow_state(ByteReader& reader);

}  // namespace brinvex::pad
