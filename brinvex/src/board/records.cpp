/*
 * Provides the non-template CBOR entry points for one key's travel settings and one SOCD pair. The
 * encoders append to the caller's buffer, so what it already holds stays in front.
 */
#include "brinvex/src/board/records.hpp"

namespace brinvex::board {

Result<KeyRTConfig, cbor::Error> KeyRTConfig::deserialize_cbor(std::span<const std::uint8_t> data) {
    return cbor::decode<KeyRTConfig>(data);
}

Result<SOCDPairConfig, cbor::Error> SOCDPairConfig::deserialize_cbor(std::span<const std::uint8_t> data) {
    return cbor::decode<SOCDPairConfig>(data);
}

void encode_key(cbor::Bytes& out, const KeyRTConfig& key) { cbor::encode_into(out, key); }

void encode_socd_pair(cbor::Bytes& out, const SOCDPairConfig& pair) { cbor::encode_into(out, pair); }

}  // namespace brinvex::board
