#pragma once
// The SE v2 pad's device object. Besides the operations every small pad has, it reads its key and
// light configurations itself; its configuration writes go out in the padded frame.

#include <cstdint>
#include <span>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/pad/pad_device.hpp"
#include "brinvex/src/records.hpp"
#include "brinvexv2se/src/raw.hpp"
#include "common/result.hpp"

namespace brinvexv2se {

using DebugValue = brinvex::DebugValue3k;

struct SeV2Pad {
    using Keyboard = raw::Keyboard;
    using Light = raw::Light;
    using LiveValues = DebugValue;

    static constexpr brinvex::pad::PadTraits traits{
        &brinvex::kSeV2Family,
        {49, 62, 80, 101, 149, 163, 175, 187, 199, 211, 223, 235, 247, 259, 271},
        brinvex::SendMode::Padded,
        spdlog::level::info,
    };
    static constexpr bool reads_key_config = true;
    static constexpr bool reads_light_config = true;

    // Three 8-byte key records, then the side button's state in 16 bits.
    static brinvex::Result<DebugValue, brinvex::DeviceError> read_live_values(std::span<const std::uint8_t> data);
};

class Brinvex final : public brinvex::pad::Pad<SeV2Pad> {
public:
    using Pad::Pad;
};

}  // namespace brinvexv2se
