#pragma once
// Hex dump for protocol traces: a title line with the byte count, then 16 bytes a line with the offset,
// the bytes in groups of four and the printable characters.

#include <cstdint>
#include <span>
#include <string>

namespace brinvex {

std::string hex_dump(std::span<const std::uint8_t> bytes);

}  // namespace brinvex
