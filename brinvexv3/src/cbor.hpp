#pragma once
// The v3 pad's configuration record as the device stores it: a CBOR map with short keys.

#include <cstddef>
#include <cstdint>
#include <span>

#include "brinvex/src/board/records.hpp"
#include "brinvex/src/cbor/error.hpp"
#include "brinvex/src/cbor/writer.hpp"
#include "brinvexv3/src/config.hpp"
#include "common/result.hpp"

namespace brinvexv3::cbor {

using brinvex::Result;
using brinvex::cbor::Bytes;
using brinvex::cbor::Error;

using brinvex::board::kSocdSlots;
// The binding table of seven keys on three layers; brinvexv3/src/conversions.hpp gives its layout.
inline constexpr std::size_t kKeymapSize = 2 * kBoundKeyCount * kLayerCount;

using brinvex::board::KeyRTConfig;
using brinvex::board::SOCDPairConfig;
using Device = brinvex::board::DeviceRecord<kHallKeyCount, kKeymapSize>;

// Append one map to `out`.
using brinvex::board::encode_key;
using brinvex::board::encode_socd_pair;

Bytes encode_device(const Device& device);

// Reads the record from the start of a GetKeyConfig reply's data; bytes after it are ignored.
Result<Device, Error> decode_device(std::span<const std::uint8_t> data);

}  // namespace brinvexv3::cbor
