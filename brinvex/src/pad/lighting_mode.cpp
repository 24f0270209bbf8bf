/*
 * Words the error for a lighting mode byte outside a family's range.
 */
#include "brinvex/src/pad/lighting_mode.hpp"

#include <fmt/format.h>

namespace brinvex::pad {

std::string lighting_mode_error(std::uint8_t value, std::uint8_t last) {
    std::string out = fmt::format("invalid value: {}, expected one of: ", value);
    // The wider counter lets the loop end even when last is 255.
    for (unsigned v = 0; v <= last; ++v) {
        if (v != 0) out += ", ";
        out += std::to_string(v);
    }
    return out;
}

}  // namespace brinvex::pad
