#pragma once
// The reason a device record was refused, for tests that pin why a reply does not decode.

#include <gtest/gtest.h>

#include <string>

#include "brinvex/src/device_error.hpp"
#include "common/result.hpp"

namespace cbor_refusal {

// The reader's reason inside ConfigCborParseFailed ("missing field `kms` in struct Light at offset
// 140"); a test failure, and "", when the record was read or failed otherwise.
template <class T>
std::string reason(const brinvex::Result<T, brinvex::DeviceError>& record) {
    if (record) {
        ADD_FAILURE() << "the record was read";
        return "";
    }
    const auto* failure = record.error().template get<brinvex::DeviceError::ConfigCborParseFailed>();
    if (failure == nullptr) {
        ADD_FAILURE() << "not a CBOR failure: " << record.error().to_string();
        return "";
    }
    return failure->reason;
}

}  // namespace cbor_refusal
