#pragma once
// Reading a device record from reply data, with the reader's error turned into the device error the
// callers report.

#include <cstdint>
#include <span>

#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/device_error.hpp"
#include "common/result.hpp"

namespace brinvex::pad {

template <cbor::Record T>
Result<T, DeviceError> decode_record(std::span<const std::uint8_t> data) {
    auto record = cbor::decode<T>(data);
    if (!record) return make_unexpected(DeviceError::ConfigCborParseFailed{cbor::to_string(record.error())});
    return std::move(*record);
}

}  // namespace brinvex::pad
