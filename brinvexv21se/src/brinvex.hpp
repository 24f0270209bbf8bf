#pragma once
// The SE v2.1 pad's device object. Its key and light configurations are read by the commands over
// send_packet and read_packet; its configuration writes go out in the padded frame.

#include <cstdint>
#include <span>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/pad/pad_device.hpp"
#include "brinvex/src/records.hpp"
#include "brinvexv21se/src/raw.hpp"
#include "common/result.hpp"

namespace brinvexv21se {

using DebugValue = brinvex::DebugValue21se;

struct SeV21Pad {
    using Keyboard = raw::Keyboard;
    using Light = raw::Light;
    using LiveValues = DebugValue;

    static constexpr brinvex::pad::PadTraits traits{
        &brinvex::kSeV21Family,
        {49, 62, 80, 104, 152, 166, 178, 190, 202, 214, 226, 238, 250, 262, 274},
        brinvex::SendMode::Padded,
        spdlog::level::info,
    };
    static constexpr bool reads_key_config = false;
    static constexpr bool reads_light_config = false;

    // Three 7-byte key records (travel in half units), then the three plain keys' states, a byte each.
    static brinvex::Result<DebugValue, brinvex::DeviceError> read_live_values(std::span<const std::uint8_t> data);
};

class Brinvex final : public brinvex::pad::Pad<SeV21Pad> {
public:
    using Pad::Pad;
};

}  // namespace brinvexv21se
