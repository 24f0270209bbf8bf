/*
 * Builds the whole dump as one string without a final newline; empty input gives just the title
 * line.
 */
#include "brinvex/src/hexdump.hpp"

#include <fmt/format.h>

namespace brinvex {

std::string hex_dump(std::span<const std::uint8_t> bytes) {
    std::string out = fmt::format("Length: {0} (0x{0:x}) bytes", bytes.size());
    for (std::size_t line = 0; line < bytes.size(); line += 16) {
        out += fmt::format("\n{:04x}:  ", line);
        std::string text;
        // Runs through sixteen columns even past the end of the data, so a short last row is
        // padded and its text column still lines up.
        for (std::size_t i = line; i < line + 16; ++i) {
            if (i % 4 == 0) out += ' ';
            if (i < bytes.size()) {
                const std::uint8_t b = bytes[i];
                out += fmt::format(" {:02x}", b);
                text += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
            } else {
                out += "   ";
            }
        }
        out += "   ";
        out += text;
    }
    return out;
}

}  // namespace brinvex
