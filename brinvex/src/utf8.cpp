#include "brinvex/src/utf8.hpp"

#include <fmt/format.h>

namespace brinvex {

std::string Utf8Fault::message() const {
    if (error_len) {
        return fmt::format("invalid utf-8 sequence of {} bytes from index {}", *error_len, valid_up_to);
    }
    return fmt::format("incomplete utf-8 byte sequence from index {}", valid_up_to);
}

namespace {

bool is_continuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// Width of a sequence by its first byte; 0 for a byte that cannot start one.
int sequence_width(std::uint8_t b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// Whether `second` may follow `first`: the ranges that exclude overlong forms, surrogates and
// code points above U+10FFFF.
bool valid_second(std::uint8_t first, std::uint8_t second) {
    switch (first) {
        case 0xE0: return second >= 0xA0 && second <= 0xBF;
        case 0xED: return second >= 0x80 && second <= 0x9F;
        case 0xF0: return second >= 0x90 && second <= 0xBF;
        case 0xF4: return second >= 0x80 && second <= 0x8F;
        default: return is_continuation(second);
    }
}

}  // namespace

std::optional<Utf8Fault> find_utf8_fault(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const std::uint8_t first = bytes[i];
        const int width = sequence_width(first);
        if (width == 1) {
            ++i;
            continue;
        }
        if (width == 0) return Utf8Fault{i, 1};
        // Check the following bytes one by one; the first one that is wrong ends the sequence there.
        for (int k = 1; k < width; ++k) {
            if (i + static_cast<std::size_t>(k) >= n) return Utf8Fault{i, std::nullopt};
            const std::uint8_t b = bytes[i + static_cast<std::size_t>(k)];
            const bool ok = k == 1 ? valid_second(first, b) : is_continuation(b);
            if (!ok) return Utf8Fault{i, static_cast<std::size_t>(k)};
        }
        i += static_cast<std::size_t>(width);
    }
    return std::nullopt;
}

}  // namespace brinvex
