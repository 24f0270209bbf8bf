#pragma once
// The TOML form of a lighting mode: its number, read as an integer from 0 to 255 and then held to
// the family's set.

#include <string>

#include "brinvex/src/pad/lighting_mode.hpp"
#include "brinvex/src/toml/codec.hpp"

namespace brinvex::toml {

template <std::uint8_t Last>
struct Codec<pad::LightingMode<Last>> {
    static void write(std::string& out, const pad::LightingMode<Last>& value) { out += std::to_string(value.value()); }

    static Read<pad::LightingMode<Last>> read(const Node& value) {
        return read_unsigned(value, 0xFF).and_then([](std::uint64_t byte) -> Read<pad::LightingMode<Last>> {
            auto mode = pad::LightingMode<Last>::try_from_u8(static_cast<std::uint8_t>(byte));
            if (!mode) {
                return reject(std::move(mode.error()));
            }
            return *mode;
        });
    }
};

}  // namespace brinvex::toml
