/*
 * Forwards to the shared board codec, naming this pad's record type for decoding and adding no
 * checks.
 */
#include "brinvexv3/src/cbor.hpp"

namespace brinvexv3::cbor {

Bytes encode_device(const Device& device) { return brinvex::board::encode_device(device); }

Result<Device, Error> decode_device(std::span<const std::uint8_t> data) {
    return brinvex::board::decode_device<Device>(data);
}

}  // namespace brinvexv3::cbor
