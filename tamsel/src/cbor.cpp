#include "tamsel/src/cbor.hpp"

namespace tamsel::cbor {

Result<KeyRTConfig, Error> KeyRTConfig::deserialize_cbor(std::span<const std::uint8_t> data) {
    return brinvex::cbor::decode<KeyRTConfig>(data);
}

Result<SOCDPairConfig, Error> SOCDPairConfig::deserialize_cbor(std::span<const std::uint8_t> data) {
    return brinvex::cbor::decode<SOCDPairConfig>(data);
}

Result<DeviceOld, Error> DeviceOld::deserialize_cbor(std::span<const std::uint8_t> data) {
    return brinvex::cbor::decode<DeviceOld>(data);
}

void encode_key(Bytes& out, const KeyRTConfig& key) { brinvex::cbor::encode_into(out, key); }

void encode_socd_pair(Bytes& out, const SOCDPairConfig& pair) { brinvex::cbor::encode_into(out, pair); }

Bytes encode_device(const Device& device) { return brinvex::cbor::encode(device); }

Bytes encode_device_old(const DeviceOld& device) { return brinvex::cbor::encode(device); }

Result<Device, Error> decode_device(std::span<const std::uint8_t> data) {
    return brinvex::cbor::decode<Device>(data);
}

}  // namespace tamsel::cbor
