/*
 * Turns live-value data into three key records and the side button's state, using one reader whose
 * position moves on from read to read. The first failure ends the reading, and no partial result
 * is returned.
 */
#include "brinvexv2se/src/brinvex.hpp"

#include "brinvex/src/byte_reader.hpp"
#include "brinvex/src/pad/live_values.hpp"

namespace brinvexv2se {

brinvex::Result<DebugValue, brinvex::DeviceError> SeV2Pad::read_live_values(std::span<const std::uint8_t> data) {
    brinvex::ByteReader reader(data);
    DebugValue out;
    // Keys are read in wire order, so a bad state in an early key is reported before a shortage
    // further on.
    for (auto& key : out.key) {
        auto record = brinvex::pad::read_wide_key_record(reader);
        if (!record) return brinvex::make_unexpected(record.error());
        key = *record;
    }
    auto btn = brinvex::pad::read_wide_state(reader);
    if (!btn) return brinvex::make_unexpected(btn.error());
    out.btn = *btn;
    return out;
}

}  // namespace brinvexv2se
