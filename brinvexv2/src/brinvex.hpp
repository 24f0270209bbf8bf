#pragma once
// The 4-key pad's device object. It reads its light configuration itself; its key configuration is
// read by the commands over send_packet and read_packet. Configuration writes go out unpadded.

#include <array>
#include <cstdint>
#include <span>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/pad/pad_device.hpp"
#include "brinvex/src/records.hpp"
#include "brinvexv2/src/raw.hpp"
#include "common/result.hpp"

namespace brinvexv2 {

using DebugValue = std::array<brinvex::KeyDebugRecord, 4>;

struct FourKeyPad {
    using Keyboard = raw::Keyboard;
    using Light = raw::Light;
    using LiveValues = DebugValue;

    static constexpr brinvex::pad::PadTraits traits{
        &brinvex::kFourKeyFamily,
        {49, 62, 80, 100, 148, 162, 174, 186, 198, 210, 222, 234, 246, 258, 270},
        brinvex::SendMode::Paced,
        spdlog::level::debug,
    };
    static constexpr bool reads_key_config = false;
    static constexpr bool reads_light_config = true;

    // Four 8-byte key records.
    static brinvex::Result<DebugValue, brinvex::DeviceError> read_live_values(std::span<const std::uint8_t> data);
};

class Brinvex final : public brinvex::pad::Pad<FourKeyPad> {
public:
    using Pad::Pad;
};

}  // namespace brinvexv2
