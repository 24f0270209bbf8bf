#pragma once
// The lighting effect of a small pad: one byte whose valid values depend on the family. The numbers
// mean the same everywhere; a family takes the values 0 to its last one (SE v2: 3, SE v2.1: 10,
// 4-key: 11). Each family names its own type, brinvexv2se::LightingMode = LightingMode<3>, and so on.

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.hpp"

namespace brinvex::pad {

enum class LightingModeName : std::uint8_t {
    Off = 0,
    Calibration = 1,
    Error = 2,
    Solid = 3,
    RainbowMode = 4,
    RainbowFlowMode = 5,
    PressRadianceMode = 6,
    BreatheGlowMode = 7,
    BreatheGlowAsyncMode = 8,
    RainDropMode = 9,
    TapToGlowMode = 10,
    SpeedLightMode = 11,
};

// "invalid value: 4, expected one of: 0, 1, 2, 3"
std::string lighting_mode_error(std::uint8_t value, std::uint8_t last);

template <std::uint8_t Last>
class LightingMode {
public:
    static constexpr std::uint8_t last = Last;

    // Off.
    constexpr LightingMode() = default;
    // A named mode; one outside the family's set does not compile.
    consteval LightingMode(LightingModeName name)  // NOLINT(google-explicit-constructor): a name is a mode
        : value_(checked(static_cast<std::uint8_t>(name))) {}

    static constexpr bool is_valid(std::uint8_t byte) { return byte <= Last; }
    static constexpr std::optional<LightingMode> from_u8(std::uint8_t byte) {
        if (!is_valid(byte)) return std::nullopt;
        return LightingMode(byte, 0);
    }
    // The reading rule of every text form: a byte outside the set gives the invalid-value text.
    static Result<LightingMode, std::string> try_from_u8(std::uint8_t byte) {
        if (!is_valid(byte)) return make_unexpected(lighting_mode_error(byte, Last));
        return LightingMode(byte, 0);
    }

    constexpr std::uint8_t value() const { return value_; }

    constexpr bool operator==(const LightingMode&) const = default;

private:
    constexpr LightingMode(std::uint8_t byte, int) : value_(byte) {}
    static consteval std::uint8_t checked(std::uint8_t byte) {
        if (byte > Last) throw "lighting mode outside this family's set";
        return byte;
    }

    std::uint8_t value_ = 0;
};

}  // namespace brinvex::pad
