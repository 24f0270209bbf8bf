/*
 * Walks a cursor over borrowed bytes: a successful read moves past its field, a failed one leaves
 * the position where it was, and the bytes have to outlive the reader.
 */
#pragma once
// Reads fixed-size big-endian fields from reply data; running out of data is ReadFailed.

#include <cstddef>
#include <cstdint>
#include <span>

#include "brinvex/src/device_error.hpp"
#include "common/result.hpp"

namespace brinvex {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    Result<std::uint8_t, DeviceError> u8() {
        if (pos_ + 1 > data_.size()) return make_unexpected(DeviceError::read_failed());
        return data_[pos_++];
    }
    Result<std::uint16_t, DeviceError> u16_be() {
        if (pos_ + 2 > data_.size()) return make_unexpected(DeviceError::read_failed());
        // High byte first: 0x12, 0x34 gives 0x1234.
        const auto v = static_cast<std::uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    std::size_t position() const { return pos_; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

}  // namespace brinvex
