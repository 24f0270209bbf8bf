#include <gtest/gtest.h>

#include "brinvex/src/cbor/utf8.hpp"
#include "brinvex/tests/cbor_test_bytes.hpp"

namespace {

TEST(CborUtf8, StrictValidation) {
  const struct {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"41 7F", true},
      {"C2 80", true},               // U+0080
      {"DF BF", true},               // U+07FF
      {"E0 A0 80", true},            // U+0800
      {"ED 9F BF", true},            // U+D7FF
      {"EE 80 80", true},            // U+E000
      {"EF BF BF", true},            // U+FFFF
      {"F0 90 80 80", true},         // U+10000
      {"F4 8F BF BF", true},         // U+10FFFF
      {"80", false},                 // lone continuation byte
      {"C0 80", false},              // overlong U+0000
      {"C1 BF", false},              // overlong
      {"E0 9F BF", false},           // overlong
      {"F0 8F BF BF", false},        // overlong
      {"ED A0 80", false},           // surrogate U+D800
      {"ED BF BF", false},           // surrogate U+DFFF
      {"F4 90 80 80", false},        // U+110000
      {"F5 80 80 80", false},
      {"FF", false},
      {"C2", false},                 // cut short
      {"E0 A0", false},
      {"F0 90 80", false},
      {"C2 41", false},              // continuation missing
      {"E1 80 41", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brinvex::cbor::is_valid_utf8(cbor_test::hex(c.bytes)), c.valid) << c.bytes;
  }
}

}  // namespace
