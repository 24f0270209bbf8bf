/*
 * Moves the configuration record between the device and the cache. A write sends whatever the
 * cache holds, so a read or a store has to come first.
 */
#include "brinvexv3/src/trellwick.hpp"

#include <utility>

namespace brinvexv3 {

using brinvex::make_unexpected;

BrinvexV3::BrinvexV3(std::unique_ptr<brinvex::DeviceIo> io, brinvex::Sleeper& sleeper) : Board(std::move(io), sleeper) {}

Status BrinvexV3::get_key_config() {
    auto record = read_record(&cbor::decode_device);
    if (!record) return make_unexpected(record.error());
    // Reached only after a successful decode, which is what keeps the earlier record on failure.
    key_config_ = std::move(*record);
    return {};
}

Status BrinvexV3::set_key_config() {
    if (!key_config_) return make_unexpected(DeviceError::EmptyConfig{});
    return write_record(cbor::encode_device(*key_config_));
}

}  // namespace brinvexv3
