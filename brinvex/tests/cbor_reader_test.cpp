/*
 * Feeds hand-built CBOR bytes to decode and checks either the record that comes back or the
 * wording of the error. Most inputs start as a list of labelled entries that is known to be valid;
 * with and without change entries in it, and map_of or indefinite_map_of turns the list into a
 * map. Since the rest of the input stays valid, a failure can be traced to the one changed part.
 * KeyRTConfig serves where a small record will do, Device where arrays and nested records matter,
 * and Widths for integer ranges.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/cbor/writer.hpp"
#include "brinvex/tests/cbor_test_bytes.hpp"
#include "brinvex/tests/cbor_test_records.hpp"

namespace {

using brinvex::cbor::decode;
using cbor_test::Bytes;
using cbor_test::cat;
using cbor_test::Device;
using cbor_test::example_device;
using cbor_test::example_key;
using cbor_test::hex;
using cbor_test::KeyRTConfig;
using cbor_test::repeat;

// A record with one field of each integer width.
struct Widths {
  std::uint8_t u8 = 0;
  std::uint16_t u16 = 0;
  std::uint32_t u32 = 0;

  static constexpr std::string_view cbor_name = "Widths";
  // The strings here are the keys looked up in the input, and each member's type sets the largest
  // integer accepted for it.
  static constexpr auto cbor_fields =
      std::make_tuple(brinvex::cbor::field("u8", &Widths::u8), brinvex::cbor::field("u16", &Widths::u16),
                      brinvex::cbor::field("u32", &Widths::u32));
};

using Entries = std::vector<std::pair<std::string, Bytes>>;

// Joins the second halves only. The first half of an entry is a label for with and without and is
// not encoded, so a label may differ from the key bytes beside it.
Bytes body_of(const Entries& entries) {
  Bytes out;
  for (const auto& entry : entries) out.insert(out.end(), entry.second.begin(), entry.second.end());
  return out;
}

// The head counts list entries, so dropping or adding one keeps the map consistent: five entries
// give A5, eleven give AB. Tests that need a wrong count write the head by hand and append
// body_of.
Bytes map_of(const Entries& entries) {
  Bytes out;
  brinvex::cbor::write_map_head(out, entries.size());
  return cat({out, body_of(entries)});
}

// BF opens a map without a count and FF closes it, so the reader has to find the end by itself.
Bytes indefinite_map_of(const Entries& entries) { return cat({hex("BF"), body_of(entries), hex("FF")}); }

// The replacement is the whole entry, key bytes included, which lets a test change the key's
// encoding too. The position in the list is kept. A label that is not in the list changes nothing
// and raises no error, so a misspelt one would leave the test running on the unmodified input.
Entries with(Entries entries, const std::string& key, const Bytes& replacement) {
  for (auto& entry : entries) {
    if (entry.first == key) entry.second = replacement;
  }
  return entries;
}

// Works on its own copy, like with. Because map_of counts afterwards, the result is a well-formed
// map that lacks a key, not a truncated one.
Entries without(Entries entries, const std::string& key) {
  std::erase_if(entries, [&](const auto& entry) { return entry.first == key; });
  return entries;
}

// The 42 entries of the example's km: as CBOR integers, and as raw bytes.
Bytes km_items() {
  // Seven ones, seven codes and 28 zeros make 42. Integers from 0x18 up need the prefix byte 18,
  // so 1D is written 18 1D, while 06, 14 and 08 stand alone.
  return cat({hex("01 01 01 01 01 01 01 18 1D 18 1B 06 18 19 14 18 1A 08"), Bytes(28, 0)});
}
// The same 42 values at one byte each, as the content of a byte string, where the prefix 18 has no
// place.
Bytes km_raw() { return cat({hex("01 01 01 01 01 01 01 1D 1B 06 19 14 1A 08"), Bytes(28, 0)}); }

// The entries of the key example: key bytes followed by value bytes.
Entries key_entries() {
  // In 62 72 64 00 the 62 announces a text of two bytes, 72 64 spells rd, and 00 is the value. In
  // the entry for d, 18 1E is 30.
  return {{"p", hex("61 70 10")},
          {"r", hex("61 72 10")},
          {"d", hex("61 64 18 1E")},
          {"rd", hex("62 72 64 00")},
          {"e", hex("61 65 F5")}};
}

Entries device_entries() {
  // The order follows the field list of Device, and the bytes must equal v3_device_example, which
  // WorkedExamplesDecode checks. The heads carry the element counts: 84 for four keys, 98 2A for
  // 42 codes, 85 for five slots.
  return {{"ks", cat({hex("62 6B 73 84"), repeat(cbor_test::key_example(), 4)})},
          {"km", cat({hex("62 6B 6D 98 2A"), km_items()})},
          {"jet", hex("63 6A 65 74 18 78")},
          {"hr", hex("62 68 72 F5")},
          {"kp", hex("62 6B 70 F5")},
          {"ac", hex("62 61 63 F5")},
          {"hf", hex("62 68 66 01")},
          {"mb", hex("62 6D 62 18 32")},
          {"c", hex("61 63 1A FF FF FF FF")},
          {"spc", hex("63 73 70 63 01")},
          {"so", cat({hex("62 73 6F 85"), repeat(hex("A2 61 31 00 61 32 00"), 5)})}};
}

// Success yields a marker text instead of an empty one, so a test that expected an error prints
// plainly that the input was decoded.
template <class T>
std::string error_of(const Bytes& bytes) {
  const auto result = decode<T>(bytes);
  if (result.has_value()) return "(decoded)";
  return result.error().message;
}

TEST(CborReader, WorkedExamplesDecode) {
  // Checked first because many other tests are built from device_entries; a slip in that list
  // would otherwise show up as odd failures elsewhere.
  ASSERT_EQ(map_of(device_entries()), cbor_test::v3_device_example());
  const auto key = decode<KeyRTConfig>(cbor_test::key_example());
  ASSERT_TRUE(key.has_value()) << key.error().message;
  EXPECT_EQ(*key, example_key);
  const auto pair = decode<cbor_test::SOCDPairConfig>(hex("A2 61 31 03 61 32 05"));
  ASSERT_TRUE(pair.has_value());
  EXPECT_EQ(*pair, (cbor_test::SOCDPairConfig{3, 5}));
  const auto device = decode<Device>(cbor_test::v3_device_example());
  ASSERT_TRUE(device.has_value()) << device.error().message;
  EXPECT_EQ(*device, example_device());
}

// Every case encodes the content of the example in another way, so one expected record serves them
// all.
TEST(CborReader, AcceptsTheForms) {
  Entries reversed = device_entries();
  std::reverse(reversed.begin(), reversed.end());
  // Used for the array without a count and for the longer one. In the latter, 87 announces seven
  // elements: these five, then an empty map and the text abc.
  const Bytes slots = repeat(hex("A2 61 31 00 61 32 00"), 5);
  // Kept in a variable because the chunked case takes iterators from it twice, and iterators of
  // two separate km_raw results could not be paired. That case sends an empty chunk (40), five
  // bytes (45) and 37 bytes (58 25), together 42.
  const Bytes raw = km_raw();
  // The trailing bytes FF FF 1C would be errors if read as items, so that case shows that decoding
  // ends with the record. The heads B8 0B and BA 00 00 00 0B both say eleven, in longer forms than
  // AB.
  const struct {
    const char* what;
    Bytes input;
  } cases[] = {
      {"keys in reverse order", map_of(reversed)},
      {"trailing zero bytes", cat({cbor_test::v3_device_example(), Bytes(29, 0)})},
      {"trailing bytes that are no CBOR", cat({cbor_test::v3_device_example(), hex("FF FF 1C")})},
      {"indefinite map", indefinite_map_of(device_entries())},
      {"indefinite map in reverse order", indefinite_map_of(reversed)},
      {"non-shortest map head", cat({hex("B8 0B"), body_of(device_entries())})},
      {"four-byte map head", cat({hex("BA 00 00 00 0B"), body_of(device_entries())})},
      {"byte-string key", map_of(with(device_entries(), "mb", hex("42 6D 62 18 32")))},
      {"tag in front of the record", cat({hex("D9 D9 F7"), map_of(device_entries())})},
      {"tag in front of a key", map_of(with(device_entries(), "hf", hex("C1 62 68 66 01")))},
      {"tags in front of values",
       map_of(with(with(device_entries(), "hr", hex("62 68 72 C5 D8 20 F5")), "ks",
                   cat({hex("62 6B 73 C6 84"), repeat(cat({hex("C7"), cbor_test::key_example()}), 4)})))},
      {"non-shortest integers",
       map_of(with(with(with(device_entries(), "hf", hex("62 68 66 19 00 01")), "mb",
                        hex("62 6D 62 1B 00 00 00 00 00 00 00 32")),
                   "jet", hex("63 6A 65 74 1A 00 00 00 78")))},
      {"indefinite arrays",
       map_of(with(with(device_entries(), "so", cat({hex("62 73 6F 9F"), slots, hex("FF")})), "ks",
                   cat({hex("62 6B 73 9F"), repeat(cbor_test::key_example(), 4), hex("FF")})))},
      {"indefinite nested maps",
       map_of(with(device_entries(), "so",
                   cat({hex("62 73 6F 85"), repeat(hex("BF 61 32 00 61 31 00 FF"), 5)})))},
      // Elements past the fixed count are skipped; they only need to be well-formed.
      {"longer arrays",
       map_of(with(with(device_entries(), "so", cat({hex("62 73 6F 87"), slots, hex("A0 63 61 62 63")})),
                   "km", cat({hex("62 6B 6D 98 2B"), km_items(), hex("05")})))},
      {"km as a byte string", map_of(with(device_entries(), "km", cat({hex("62 6B 6D 58 2A"), km_raw()})))},
      {"km as a longer byte string",
       map_of(with(device_entries(), "km", cat({hex("62 6B 6D 58 2C"), km_raw(), hex("77 88")})))},
      {"km as an indefinite byte string",
       map_of(with(device_entries(), "km",
                   cat({hex("62 6B 6D 5F 40 45"), Bytes(raw.begin(), raw.begin() + 5), hex("58 25"),
                        Bytes(raw.begin() + 5, raw.end()), hex("FF")})))},
  };
  for (const auto& c : cases) {
    const auto device = decode<Device>(c.input);
    // Must be an ASSERT, since the next line dereferences the result.
    ASSERT_TRUE(device.has_value()) << c.what << ": " << device.error().message;
    EXPECT_EQ(*device, example_device()) << c.what;
  }
}

TEST(CborReader, SkipsUnknownKeysWithAnyWellFormedValue) {
  // Each string is exactly one complete item. One byte too few or too many would shift the keys
  // that follow and blame the reader for a faulty input.
  const char* values[] = {
      "00", "17", "1B FF FF FF FF FF FF FF FF",   // unsigned
      "20", "3B FF FF FF FF FF FF FF FF",         // negative
      "40", "43 01 02 03",                        // byte strings
      "60", "63 61 62 63", "62 C3 A9", "64 F0 9F 98 80",  // text
      "80", "83 01 02 03", "82 81 81 00 A0",      // arrays
      "A0", "A1 61 61 01", "A1 01 A1 02 03",      // maps, non-text keys inside skipped values too
      "C1 1A 00 00 00 00", "D8 20 63 61 62 63", "C2 41 01", "C3 41 01", "C1 C1 C1 00",  // tags
      "F4", "F5", "F6", "F7",                     // simple values
      "F9 3C 00", "FA 3F 80 00 00", "FB 3F F0 00 00 00 00 00 00", "F9 7E 00",  // floats
      "5F FF", "5F 41 01 42 02 03 FF",            // indefinite byte strings
      "7F FF", "7F 61 61 62 C3 A9 FF",            // indefinite text
      "9F FF", "9F 01 9F 02 FF FF",               // indefinite arrays
      "BF FF", "BF 61 61 01 9F FF 5F FF FF",      // indefinite maps
  };
  for (const char* value : values) {
    // Built afresh for each value, so that the insertions do not pile up.
    Entries entries = key_entries();
    // An unknown key in the middle, one with a byte-string key at the end.
    entries.insert(entries.begin() + 2, {"zz", cat({hex("62 7A 7A"), hex(value)})});
    // The label is zz2, but the bytes spell zz again. The same unknown key therefore occurs twice,
    // and that is accepted, unlike a repeated field.
    entries.push_back({"zz2", cat({hex("42 7A 7A"), hex(value)})});
    // With a count the map ends after seven entries; without one it ends at FF. The second form
    // shows that a skipped value such as 9F FF consumes its own break and does not close the outer
    // map.
    for (const Bytes& input : {map_of(entries), indefinite_map_of(entries)}) {
      const auto key = decode<KeyRTConfig>(input);
      ASSERT_TRUE(key.has_value()) << value << ": " << key.error().message;
      EXPECT_EQ(*key, example_key) << value;
    }
  }
}

TEST(CborReader, RejectsMalformedSkippedValues) {
  // The low five bits of the first byte explain many rows: 1C, 9C and FC all end in 28, 3D and BD
  // in 29, and 28 to 30 are reserved. The value 31 means indefinite length, which integers and
  // tags cannot have, hence 1F, 3F and DF. In 7F 61 61 61 FF FF the first FF is the content of a
  // one-byte chunk, not a break.
  const std::pair<const char*, const char*> values[] = {
      {"62 C3 28", "text string is not valid UTF-8"},
      {"62 C0 80", "text string is not valid UTF-8"},  // overlong
      {"63 ED A0 80", "text string is not valid UTF-8"},  // surrogate
      {"64 F4 90 80 80", "text string is not valid UTF-8"},  // above U+10FFFF
      {"7F 61 61 61 FF FF", "text string is not valid UTF-8"},  // in a chunk
      {"7F 41 61 FF", "malformed text string chunk: byte string"},
      {"5F 5F FF FF", "malformed byte string chunk: byte string"},  // nested indefinite chunk
      {"5F 01 FF", "malformed byte string chunk: unsigned integer 1"},
      {"F0", "unsupported simple value 16"},
      {"F8 20", "unsupported simple value 32"},
      {"F8 10", "malformed simple value 16"},  // two-byte form of a one-byte simple value
      {"1C", "malformed item: reserved additional information 28"},
      {"3D", "malformed item: reserved additional information 29"},
      {"5E", "malformed item: reserved additional information 30"},
      {"7E", "malformed item: reserved additional information 30"},
      {"9C", "malformed item: reserved additional information 28"},
      {"BD", "malformed item: reserved additional information 29"},
      {"DE", "malformed item: reserved additional information 30"},
      {"FC", "malformed item: reserved additional information 28"},
      {"1F", "malformed item: indefinite length on unsigned integer"},
      {"3F", "malformed item: indefinite length on negative integer"},
      {"DF", "malformed item: indefinite length on tag"},
      {"FF", "unexpected break"},  // where a value belongs
      {"C1 FF", "unexpected break"},  // after a tag
      {"BF 61 61 FF", "unexpected break"},  // a map entry without its value
  };
  for (const auto& [value, reason] : values) {
    Entries entries = key_entries();
    entries.insert(entries.begin() + 2, {"zz", cat({hex("62 7A 7A"), hex(value)})});
    // Compared as a prefix, so text after the listed reason is not checked.
    EXPECT_THAT(error_of<KeyRTConfig>(map_of(entries)), ::testing::StartsWith(reason)) << value;
    // For the value FF this covers a break straight after a key. It must not pass for the end of
    // the outer map, because the entry is still incomplete.
    EXPECT_THAT(error_of<KeyRTConfig>(indefinite_map_of(entries)), ::testing::StartsWith(reason)) << value;
  }
}

// Keys are compared byte for byte and in full. An unknown key is skipped without complaint, so a
// misspelt field shows up as missing.
TEST(CborReader, KeysAreMatchedWholeAndExactlyOnce) {
  // Upper-case "KS" is an unknown key: skipped, and then "ks" is missing.
  EXPECT_EQ(error_of<Device>(map_of(with(device_entries(), "ks",
                                         cat({hex("62 4B 53 84"), repeat(cbor_test::key_example(), 4)})))),
            "missing field `ks` in struct Device");
  // A prefix or an extension of a key is no match either.
  EXPECT_EQ(error_of<KeyRTConfig>(map_of(with(key_entries(), "rd", hex("61 72 00")))),
            "duplicate field `r` in struct KeyRTConfig");
  // The bytes 63 72 64 64 spell rdd, which is unknown; the value is skipped and rd stays unset.
  EXPECT_EQ(error_of<KeyRTConfig>(map_of(with(key_entries(), "rd", hex("63 72 64 64 00")))),
            "missing field `rd` in struct KeyRTConfig");

  // The second p is a byte string (41 70) and the first a text (61 70). Both name the same field,
  // so the repeat is an error and the value 5 does not replace 16.
  Entries twice = key_entries();
  twice.push_back({"p", hex("41 70 05")});
  EXPECT_EQ(error_of<KeyRTConfig>(map_of(twice)), "duplicate field `p` in struct KeyRTConfig");
  EXPECT_EQ(error_of<KeyRTConfig>(indefinite_map_of(twice)), "duplicate field `p` in struct KeyRTConfig");

  // The first missing key in declaration order is named.
  EXPECT_EQ(error_of<KeyRTConfig>(map_of(without(without(key_entries(), "e"), "rd"))),
            "missing field `rd` in struct KeyRTConfig");
  // The head written here says ten, so the input is complete and the error concerns the field, not
  // the end of the data.
  EXPECT_EQ(error_of<Device>(map_of(without(device_entries(), "so"))), "missing field `so` in struct Device");
  EXPECT_EQ(error_of<Device>(hex("A0")), "missing field `ks` in struct Device");
  // A record nested deeper reports its own missing key.
  EXPECT_EQ(error_of<Device>(map_of(with(device_entries(), "ks",
                                         cat({hex("62 6B 73 84"), repeat(cbor_test::key_example(), 3),
                                              map_of(without(key_entries(), "e"))})))),
            "missing field `e` in struct KeyRTConfig");
  // A map head one short: the last entry is not part of the map.
  EXPECT_EQ(error_of<KeyRTConfig>(cat({hex("A4"), body_of(key_entries())})),
            "missing field `e` in struct KeyRTConfig");
  // A map that claims more entries than it holds.
  EXPECT_EQ(error_of<KeyRTConfig>(cat({hex("A6"), body_of(key_entries())})), "unexpected end of data");
}

TEST(CborReader, RejectsBadKeysAndRecords) {
  // The array of five zeros has as many elements as the record has fields, yet it is not read by
  // position. The key 7F 61 70 FF would join to p, a real field, and is still refused because of
  // its form. In A5 FF the break stands where a counted map owes a key.
  const struct {
    Bytes input;
    const char* error;
  } cases[] = {
      {hex("01"), "expected struct KeyRTConfig, found unsigned integer 1"},
      {hex("85 00 00 00 00 00"), "expected struct KeyRTConfig, found array"},
      {hex("45 01 02 03 04 05"), "expected struct KeyRTConfig, found byte string"},
      {hex(""), "unexpected end of data"},
      {hex("FF"), "unexpected break"},
      {hex("A1 01 00"), "expected key (text or byte string), found unsigned integer 1"},
      {hex("A1 F5 00"), "expected key (text or byte string), found boolean true"},
      {hex("A1 7F 61 70 FF 00"), "key of indefinite length"},
      {hex("A1 62 C3 28 00"), "key is not valid UTF-8"},
      {hex("A5 FF"), "unexpected break"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of<KeyRTConfig>(c.input), c.error) << cbor_test::to_hex(c.input);
  }
  // The first three keys are valid and the fourth is an empty array. The message names the
  // element's struct, not the surrounding Device.
  EXPECT_EQ(error_of<Device>(map_of(with(device_entries(), "ks",
                                         cat({hex("62 6B 73 84"), repeat(cbor_test::key_example(), 3),
                                              hex("80")})))),
            "expected struct KeyRTConfig, found array");
  EXPECT_EQ(error_of<Device>(map_of(with(device_entries(), "so",
                                         cat({hex("62 73 6F 85"), repeat(hex("A2 61 31 00 61 32 00"), 4),
                                              hex("F6")})))),
            "expected struct SOCDPairConfig, found null");
}

// Both lengths are tried with both key types, which shows that 4096 is the last length accepted
// and that the limit does not depend on the type.
TEST(CborReader, KeysUpTo4096Bytes) {
  for (const bool text : {true, false}) {
    for (const std::size_t length : {std::size_t{4096}, std::size_t{4097}}) {
      Bytes head;
      // The head gets the true length, so the entry is well-formed either way and only the limit
      // can cause the failure.
      brinvex::cbor::write_head(head, text ? brinvex::cbor::Major::TextString : brinvex::cbor::Major::ByteString,
                                length);
      Entries entries = key_entries();
      entries.push_back({"long", cat({head, Bytes(length, 'x'), hex("00")})});
      const auto key = decode<KeyRTConfig>(map_of(entries));
      EXPECT_EQ(key.has_value(), length == 4096) << text << " " << length;
    }
  }
  // Pins the wording, which the loop above does not look at. 79 10 01 is the head of a text of
  // 0x1001 = 4097 bytes.
  EXPECT_EQ(error_of<KeyRTConfig>(cat({hex("A1 79 10 01"), Bytes(4097, 'x'), hex("00")})),
            "key longer than 4096 bytes");
}

TEST(CborReader, NestingBudgetIs256Levels) {
  // The record's own map takes one level, so a skipped value may nest 255 arrays or maps.
  for (const auto& [depth, ok] : {std::pair{255, true}, std::pair{256, false}}) {
    // 81 is an array of one element, A1 00 a map whose key 0 holds the next level, and 9F an array
    // without a count. Each adds exactly one level per repetition.
    for (const char* level : {"81", "A1 00", "9F"}) {
      Bytes value;
      for (int i = 0; i < depth; ++i) value = cat({value, hex(level)});
      value.push_back(0x00);
      // Only 9F has to be closed, with one FF per level. The other two end by their counts.
      if (std::string(level) == "9F") value = cat({value, Bytes(static_cast<std::size_t>(depth), 0xFF)});
      Entries entries = key_entries();
      entries.push_back({"deep", cat({hex("64 64 65 65 70"), value})});
      const auto key = decode<KeyRTConfig>(map_of(entries));
      EXPECT_EQ(key.has_value(), ok) << level << " x " << depth;
      if (!ok) {
        EXPECT_EQ(key.error().message, "nesting deeper than 256 levels");
      }
    }
  }
  // Far deeper input fails the same way, without exhausting the stack.
  Entries entries = key_entries();
  // There is no innermost value, so the input is also cut short. The expected message shows that
  // the limit is hit long before the end is reached.
  entries.push_back({"deep", cat({hex("64 64 65 65 70"), Bytes(1'000'000, 0x81)})});
  EXPECT_EQ(error_of<KeyRTConfig>(map_of(entries)), "nesting deeper than 256 levels");
  // Tags take no level, however many there are.
  entries = key_entries();
  entries.push_back({"tags", cat({hex("64 74 61 67 73"), Bytes(100'000, 0xC1), hex("00")})});
  EXPECT_TRUE(decode<KeyRTConfig>(map_of(entries)).has_value());
}

TEST(CborReader, IntegersHeldToTheFieldWidth) {
  // The bytes after C2 form a big-endian number: C2 42 01 00 is 256 and too large for u8, while
  // nine bytes ending in FF are still 255, so the value counts and not the length. C2 5F 41 01 41
  // 00 FF joins two chunks to 256, which fits u16. C3 41 00 means -1 and is refused. The bytes 1B
  // 00 00 00 01 00 00 00 00 are one more than u32 holds, and cutting them to 32 bits would give 0.
  const struct {
    const char* key;  // the entry's key and value bytes
    const char* value;
    std::uint64_t expected;  // read back; ok == false: a failure
    bool ok;
  } cases[] = {
      {"62 75 38", "18 FF", 255, true},
      {"62 75 38", "19 00 FF", 255, true},
      {"62 75 38", "1B 00 00 00 00 00 00 00 0A", 10, true},
      {"62 75 38", "19 01 00", 0, false},
      {"62 75 38", "20", 0, false},
      {"62 75 38", "38 FF", 0, false},
      {"62 75 38", "C2 40", 0, true},
      {"62 75 38", "C2 41 0A", 10, true},
      {"62 75 38", "C2 49 00 00 00 00 00 00 00 00 FF", 255, true},
      {"62 75 38", "C2 42 01 00", 0, false},
      {"62 75 38", "C3 41 00", 0, false},
      {"62 75 38", "C2 0A", 0, false},
      {"62 75 38", "C1 C2 41 07", 7, true},
      {"62 75 38", "F5", 0, false},
      {"62 75 38", "F9 3C 00", 0, false},
      {"62 75 38", "61 31", 0, false},
      {"63 75 31 36", "19 FF FF", 65535, true},
      {"63 75 31 36", "1A 00 01 00 00", 0, false},
      {"63 75 31 36", "C2 5F 41 01 41 00 FF", 256, true},
      {"63 75 31 36", "C2 43 01 00 00", 0, false},
      {"63 75 33 32", "1A FF FF FF FF", 0xFFFFFFFF, true},
      {"63 75 33 32", "1B 00 00 00 01 00 00 00 00", 0, false},
      {"63 75 33 32", "1B FF FF FF FF FF FF FF FF", 0, false},
      {"63 75 33 32", "C2 44 FF FF FF FF", 0xFFFFFFFF, true},
      {"63 75 33 32", "C2 45 01 00 00 00 00", 0, false},
      {"63 75 33 32", "C2 58 20 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
                      " FF FF FF FF FF FF FF FF", 0, false},
      {"63 75 33 32", "3B FF FF FF FF FF FF FF FF", 0, false},
  };
  // All three keys are present with the value 0, so no case can fail for a missing field.
  const Entries base = {{"u8", hex("62 75 38 00")}, {"u16", hex("63 75 31 36 00")}, {"u32", hex("63 75 33 32 00")}};
  for (const auto& c : cases) {
    const Bytes key = hex(c.key);
    // Drops the head byte (62 or 63), which leaves the text of the key. That text is also the
    // label with searches for.
    const std::string name(key.begin() + 1, key.end());
    const auto widths = decode<Widths>(map_of(with(base, name, cat({key, hex(c.value)}))));
    ASSERT_EQ(widths.has_value(), c.ok) << name << " " << c.value;
    if (!c.ok) continue;
    // Widened to 64 bits so that one column of expected values serves all three fields.
    const std::uint64_t got = name == "u8" ? widths->u8 : name == "u16" ? widths->u16 : widths->u32;
    EXPECT_EQ(got, c.expected) << name << " " << c.value;
  }
  EXPECT_EQ(error_of<Widths>(map_of(with(base, "u8", hex("62 75 38 19 01 00")))),
            "integer 256 out of range (at most 255)");
  EXPECT_EQ(error_of<Widths>(map_of(with(base, "u8", hex("62 75 38 20")))), "negative integer");
  EXPECT_EQ(error_of<Widths>(map_of(with(base, "u8", hex("62 75 38 C3 41 00")))), "negative bignum");
}

// No other type is converted: 0 and 1 are refused as well as null and undefined.
TEST(CborReader, BooleansOnlyAsFalseOrTrue) {
  // F8 F5 is the simple value 245 in two bytes. It must not be taken for true, although F5 alone
  // is true.
  for (const auto& [value, found] : {std::pair{"01", "unsigned integer 1"}, std::pair{"00", "unsigned integer 0"},
                                     std::pair{"F6", "null"}, std::pair{"F7", "undefined"},
                                     std::pair{"40", "byte string"}, std::pair{"F8 F5", "simple value 245"}}) {
    EXPECT_EQ(error_of<KeyRTConfig>(map_of(with(key_entries(), "e", cat({hex("61 65"), hex(value)})))),
              std::string("expected boolean, found ") + found)
        << value;
  }
  EXPECT_EQ(error_of<KeyRTConfig>(map_of(with(key_entries(), "e", hex("61 65 01")))),
            "expected boolean, found unsigned integer 1");
  const auto key = decode<KeyRTConfig>(map_of(with(key_entries(), "e", hex("61 65 F4"))));
  // This check carries weight: e also defaults to false, so the next line alone would not show
  // that F4 was read.
  ASSERT_TRUE(key.has_value());
  EXPECT_FALSE(key->e);
}

// A short array is an error, while surplus elements are skipped, as the longer arrays in
// AcceptsTheForms show.
TEST(CborReader, FixedArraysNeedTheirCount) {
  // Needed for the last case, where 86 announces six elements: these five and a malformed one. The
  // surplus element is not stored, yet it must be readable.
  const Bytes slots = repeat(hex("A2 61 31 00 61 32 00"), 5);
  // Only km, declared through byte_table, may arrive as a byte string; ks and so refuse one even
  // when its length equals their count. The case with 256 sends 42 elements (the large one and 41
  // zeros), so its size is right and the value is what fails.
  const struct {
    const char* what;
    Entries entries;
    const char* error;
  } cases[] = {
      {"ks of three", with(device_entries(), "ks", cat({hex("62 6B 73 83"), repeat(cbor_test::key_example(), 3)})),
       "array of 3 elements, expected 4"},
      {"indefinite ks of three",
       with(device_entries(), "ks", cat({hex("62 6B 73 9F"), repeat(cbor_test::key_example(), 3), hex("FF")})),
       "array of 3 elements, expected 4"},
      {"so of four", with(device_entries(), "so", cat({hex("62 73 6F 84"), repeat(hex("A2 61 31 00 61 32 00"), 4)})),
       "array of 4 elements, expected 5"},
      {"km of 41", with(device_entries(), "km", cat({hex("62 6B 6D 98 29"), Bytes(41, 0)})),
       "array of 41 elements, expected 42"},
      {"km as a byte string of 41",
       with(device_entries(), "km", cat({hex("62 6B 6D 58 29"), Bytes(41, 0)})),
       "byte string of 41 bytes, expected at least 42"},
      {"km as an indefinite byte string of 41",
       with(device_entries(), "km", cat({hex("62 6B 6D 5F 58 29"), Bytes(41, 0), hex("FF")})),
       "byte string of 41 bytes, expected at least 42"},
      {"ks as a byte string", with(device_entries(), "ks", cat({hex("62 6B 73 44 00 00 00 00")})),
       "expected array of 4, found byte string"},
      {"so as a byte string", with(device_entries(), "so", cat({hex("62 73 6F 45 00 00 00 00 00")})),
       "expected array of 5, found byte string"},
      {"km as a map", with(device_entries(), "km", hex("62 6B 6D A0")), "expected array of 42, found map"},
      {"km entry too large", with(device_entries(), "km", cat({hex("62 6B 6D 98 2A 19 01 00"), Bytes(41, 0)})),
       "integer 256 out of range (at most 255)"},
      {"longer array with a malformed extra element",
       with(device_entries(), "so", cat({hex("62 73 6F 86"), slots, hex("1C")})),
       "malformed item: reserved additional information 28"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of<Device>(map_of(c.entries)), c.error) << c.what;
  }
}

TEST(CborReader, TruncatedInputFailsAtEveryLength) {
  // The third input splits km into chunks of 5 and 37 bytes, so cuts also fall between chunks and
  // before the closing FF.
  for (const Bytes& whole : {cbor_test::v3_device_example(), indefinite_map_of(device_entries()),
                             map_of(with(device_entries(), "km", cat({hex("62 6B 6D 5F 45 01 01 01 01 01 58 25"),
                                                                      Bytes(37, 0), hex("FF")})))}) {
    // Without this check an input that is broken in some other way could fail at every length and
    // prove nothing.
    ASSERT_TRUE(decode<Device>(whole).has_value());
    for (std::size_t length = 0; length < whole.size(); ++length) {
      // A copy of exactly this length, so that the sanitizers see any read past its end.
      const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      const auto device = decode<Device>(prefix);
      ASSERT_FALSE(device.has_value()) << length;
      // Holds even for a cut exactly between two entries: the count or the absent break says that
      // more must follow, so this error comes instead of a missing field.
      EXPECT_EQ(device.error().message, "unexpected end of data") << length;
      // The offset may equal the length, the position just past the last byte, but not lie beyond
      // it.
      EXPECT_LE(device.error().offset, length);
    }
  }
}

TEST(CborReader, ErrorsCarryTheOffset) {
  // The value 01 is the last byte. The map has 18 bytes (1 + 3 + 3 + 4 + 4 + 3), so the expected
  // offset is 17, the start of the offending item and not the position after it.
  const Bytes input = map_of(with(key_entries(), "e", hex("61 65 01")));
  const auto key = decode<KeyRTConfig>(input);
  ASSERT_FALSE(key.has_value());
  EXPECT_EQ(key.error().offset, input.size() - 1);
  EXPECT_EQ(brinvex::cbor::to_string(key.error()),
            "expected boolean, found unsigned integer 1 at offset " + std::to_string(input.size() - 1));
}

}  // namespace
