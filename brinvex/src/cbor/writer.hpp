#pragma once
// Appends CBOR items to a byte vector in the one form the device records use: definite lengths,
// shortest argument heads, no tags, no floating-point values.

#include <cstdint>
#include <string_view>
#include <vector>

namespace brinvex::cbor {

using Bytes = std::vector<std::uint8_t>;

enum class Major : std::uint8_t {
  Unsigned = 0,
  Negative = 1,
  ByteString = 2,
  TextString = 3,
  Array = 4,
  Map = 5,
  Tag = 6,
  Simple = 7,
};

// Initial byte and argument in the shortest form: below 24 in the initial byte, else 1, 2, 4 or
// 8 argument bytes big-endian after 24, 25, 26 or 27.
void write_head(Bytes& out, Major major, std::uint64_t argument);

void write_unsigned(Bytes& out, std::uint64_t value);
void write_bool(Bytes& out, bool value);
void write_text(Bytes& out, std::string_view text);
void write_array_head(Bytes& out, std::uint64_t count);
void write_map_head(Bytes& out, std::uint64_t entries);

}  // namespace brinvex::cbor
