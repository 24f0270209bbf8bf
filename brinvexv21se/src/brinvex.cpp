/*
 * Decodes a live-values reply with one reader that moves through the three key records and then
 * the plain keys' states, so the loops must keep this order. The first failure ends the read and
 * returns its error, without partial values.
 */
#include "brinvexv21se/src/brinvex.hpp"

#include "brinvex/src/byte_reader.hpp"
#include "brinvex/src/pad/live_values.hpp"

namespace brinvexv21se {

brinvex::Result<DebugValue, brinvex::DeviceError> SeV21Pad::read_live_values(std::span<const std::uint8_t> data) {
    brinvex::ByteReader reader(data);
    DebugValue out;
    for (auto& key : out.keys) {
        auto record = brinvex::pad::read_narrow_key_record(reader);
        if (!record) return brinvex::make_unexpected(record.error());
        key = *record;
    }
    for (auto& btn : out.btns) {
        auto state = brinvex::pad::read_narrow_state(reader);
        if (!state) return brinvex::make_unexpected(state.error());
        btn = *state;
    }
    return out;
}

}  // namespace brinvexv21se
