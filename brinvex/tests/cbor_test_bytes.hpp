/*
 * Turns hexadecimal text into byte vectors and joins or repeats them, so that a test can spell out
 * a CBOR input byte by byte. The helpers return new values and leave their arguments alone, which
 * lets calls be nested, and malformed text throws instead of giving a shorter input.
 */
#pragma once
// Small helpers for writing CBOR inputs in tests as hexadecimal text.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cbor_test {

using Bytes = std::vector<std::uint8_t>;

// "A5 61 70" -> {0xA5, 0x61, 0x70}; blanks are ignored.
inline Bytes hex(std::string_view text) {
  Bytes out;
  // Holds the first digit of a pair, or -1 when none is waiting. For A5 it becomes 10, and then 10
  // * 16 + 5 gives 165. A blank leaves it alone, so it may even split a pair.
  int high = -1;
  for (const char ch : text) {
    int digit = -1;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    if (digit < 0) {
      if (ch == ' ') continue;
      throw std::invalid_argument("bad hex text");
    }
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  // A digit still waiting here has no partner.
  if (high >= 0) throw std::invalid_argument("odd hex text");
  return out;
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

inline Bytes repeat(const Bytes& part, std::size_t times) {
  Bytes out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

inline std::string to_hex(const Bytes& bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

// The worked examples of the board family's records.
inline Bytes key_example() { return hex("A5 61 70 10 61 72 10 61 64 18 1E 62 72 64 00 61 65 F5"); }

// AB opens a map of eleven entries, and 98 2A an array of 42.
inline Bytes v3_device_example() {
  return cat({hex("AB 62 6B 73 84"), repeat(key_example(), 4),
              hex("62 6B 6D 98 2A 01 01 01 01 01 01 01 18 1D 18 1B 06 18 19 14 18 1A 08"),
              Bytes(28, 0x00),
              hex("63 6A 65 74 18 78 62 68 72 F5 62 6B 70 F5 62 61 63 F5 62 68 66 01 62 6D 62 18 32"
                  "61 63 1A FF FF FF FF 63 73 70 63 01 62 73 6F 85"),
              repeat(hex("A2 61 31 00 61 32 00"), 5)});
}

}  // namespace cbor_test
