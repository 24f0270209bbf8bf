#pragma once
// UTF-8 validation with the position and length of the first fault, as a standard decoder reports them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace brinvex {

struct Utf8Fault {
    std::size_t valid_up_to = 0;               // bytes before the fault are valid
    std::optional<std::size_t> error_len;     // length of the bad sequence; absent when the data ends inside one

    // "invalid utf-8 sequence of N bytes from index I" or "incomplete utf-8 byte sequence from index I".
    std::string message() const;
};

// Returns the first fault of `bytes`, or nothing when they are valid UTF-8.
std::optional<Utf8Fault> find_utf8_fault(std::span<const std::uint8_t> bytes);

}  // namespace brinvex
