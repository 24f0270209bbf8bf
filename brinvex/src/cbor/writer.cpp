/*
 * Appends CBOR items to the caller's vector, with write_head building the start of everything but
 * booleans. Array and map heads carry only a count, so the caller must follow them with exactly
 * that many elements, or key and value pairs.
 */
#include "brinvex/src/cbor/writer.hpp"

namespace brinvex::cbor {

void write_head(Bytes& out, Major major, std::uint64_t argument) {
  const auto type = static_cast<std::uint8_t>(static_cast<std::uint8_t>(major) << 5);
  int argument_bytes = 0;
  std::uint8_t info = 0;
  if (argument < 24) {
    info = static_cast<std::uint8_t>(argument);
  } else if (argument <= 0xFF) {
    info = 24;
    argument_bytes = 1;
  } else if (argument <= 0xFFFF) {
    info = 25;
    argument_bytes = 2;
  } else if (argument <= 0xFFFFFFFF) {
    info = 26;
    argument_bytes = 4;
  } else {
    info = 27;
    argument_bytes = 8;
  }
  out.push_back(static_cast<std::uint8_t>(type | info));
  // High byte first: an Unsigned 500 (0x01F4) takes info 25 and becomes 19 01 F4.
  for (int i = argument_bytes - 1; i >= 0; --i) {
    out.push_back(static_cast<std::uint8_t>(argument >> (8 * i)));
  }
}

void write_unsigned(Bytes& out, std::uint64_t value) { write_head(out, Major::Unsigned, value); }

void write_bool(Bytes& out, bool value) { out.push_back(value ? 0xF5 : 0xF4); }

void write_text(Bytes& out, std::string_view text) {
  // The length counts bytes, not characters.
  write_head(out, Major::TextString, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

void write_array_head(Bytes& out, std::uint64_t count) { write_head(out, Major::Array, count); }

void write_map_head(Bytes& out, std::uint64_t entries) { write_head(out, Major::Map, entries); }

}  // namespace brinvex::cbor
