/*
 * Connects this keyboard's record types to the shared codecs: the current record uses the board
 * functions, the older one the generic CBOR functions directly.
 */
#include "tamsel/src/cbor.hpp"

namespace tamsel::cbor {

Result<DeviceOld, Error> DeviceOld::deserialize_cbor(std::span<const std::uint8_t> data) {
    return brinvex::cbor::decode<DeviceOld>(data);
}

Bytes encode_device(const Device& device) { return brinvex::board::encode_device(device); }

Bytes encode_device_old(const DeviceOld& device) { return brinvex::cbor::encode(device); }

Result<Device, Error> decode_device(std::span<const std::uint8_t> data) {
    return brinvex::board::decode_device<Device>(data);
}

}  // namespace tamsel::cbor
