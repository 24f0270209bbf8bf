#pragma once
// The JSON form of a lighting mode: its number. Read as an unsigned 8-bit integer first, so 256 is
// a width error before the family's set is consulted.

#include <string>

#include "brinvex/src/json/codec.hpp"
#include "brinvex/src/pad/lighting_mode.hpp"

namespace brinvex::json {

template <std::uint8_t Last>
struct Codec<pad::LightingMode<Last>> {
    static void write(std::string& out, const pad::LightingMode<Last>& value) { out += std::to_string(value.value()); }

    template <Dom J>
    static Result<pad::LightingMode<Last>, std::string> read(const J& value, const ReadContext&) {
        return read_unsigned(value, 0xFF, "u8").and_then([](std::uint64_t byte) {
            return pad::LightingMode<Last>::try_from_u8(static_cast<std::uint8_t>(byte));
        });
    }
};

}  // namespace brinvex::json
