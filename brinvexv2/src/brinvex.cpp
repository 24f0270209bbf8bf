/*
 * Decodes the pad's live values by reading four key records in turn through one reader, giving up
 * at the first that fails.
 */
#include "brinvexv2/src/brinvex.hpp"

#include "brinvex/src/byte_reader.hpp"
#include "brinvex/src/pad/live_values.hpp"

namespace brinvexv2 {

brinvex::Result<DebugValue, brinvex::DeviceError> FourKeyPad::read_live_values(std::span<const std::uint8_t> data) {
    brinvex::ByteReader reader(data);
    DebugValue out{};
    for (auto& key : out) {
        auto record = brinvex::pad::read_wide_key_record(reader);
        if (!record) return brinvex::make_unexpected(record.error());
        key = *record;
    }
    // Bytes after the fourth record stay unread, so a longer reply is accepted.
    return out;
}

}  // namespace brinvexv2
