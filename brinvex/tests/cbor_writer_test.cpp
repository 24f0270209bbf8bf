/*
 * Checks the CBOR writer by comparing its bytes as hex text, so that a failure prints both
 * sequences in readable form. The first tests cover the head and value functions and single
 * records with bytes worked out by hand. The last one encodes 202 device records, compares each
 * with what nlohmann's encoder makes of the same values, then decodes the writer's bytes and
 * expects the starting record back. The records from the shared test header supply the fields and
 * their order, and the `oracle` functions repeat that order by hand, so a change to the record has
 * to be made in both places.
 */
#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/cbor/writer.hpp"
#include "brinvex/tests/cbor_test_bytes.hpp"
#include "brinvex/tests/cbor_test_records.hpp"

namespace {

using brinvex::cbor::encode;
using cbor_test::Bytes;
using cbor_test::example_device;
using cbor_test::example_key;
using cbor_test::hex;
using cbor_test::to_hex;

TEST(CborWriter, WorkedExamplesAreByteExact) {
  EXPECT_EQ(to_hex(encode(example_key)), to_hex(cbor_test::key_example()));
  // A2 opens a map of two entries, 61 31 is the one-character text "1" and 03 its value, then 61
  // 32 05 does the same for "2". Keys are written as text, not as the integers 1 and 2.
  EXPECT_EQ(to_hex(encode(cbor_test::SOCDPairConfig{3, 5})), "A2 61 31 03 61 32 05");
  EXPECT_EQ(to_hex(encode(cbor_test::SOCDPairConfig{})), "A2 61 31 00 61 32 00");

  // The size is checked apart from the bytes, so that a lost or added field shows as a plain
  // number before the long hex comparison.
  const Bytes device = encode(example_device());
  EXPECT_EQ(device.size(), 206u);
  EXPECT_EQ(to_hex(device), to_hex(cbor_test::v3_device_example()));
}

TEST(CborWriter, IntegersTakeTheShortestHead) {
  // The values sit on both sides of each width change. Up to 23 fits in the first byte, 24 needs
  // one byte after 18, 256 two after 19, 65536 four after 1A and 2^32 eight after 1B, with the
  // highest byte first.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "00"},
      {23, "17"},
      {24, "18 18"},
      {255, "18 FF"},
      {256, "19 01 00"},
      {300, "19 01 2C"},
      {65535, "19 FF FF"},
      {65536, "1A 00 01 00 00"},
      {0xFF000000, "1A FF 00 00 00"},
      {0xFFFFFFFF, "1A FF FF FF FF"},
      {0x100000000, "1B 00 00 00 01 00 00 00 00"},
  };
  for (const auto& [value, expected] : cases) {
    Bytes out;
    brinvex::cbor::write_unsigned(out, value);
    EXPECT_EQ(to_hex(out), expected) << value;
  }
}

TEST(CborWriter, MapArrayAndTextHeads) {
  Bytes out;
  // All the calls append to one buffer. A map of 23 fits in one byte (A0 + 17 hex = B7) while 24
  // spills into B8 18. Arrays give 98 2A for 42 and 99 01 00 for 256, 64 announces four text
  // bytes, and F4 and F5 are false and true.
  brinvex::cbor::write_map_head(out, 23);
  brinvex::cbor::write_map_head(out, 24);
  brinvex::cbor::write_array_head(out, 42);
  brinvex::cbor::write_array_head(out, 256);
  brinvex::cbor::write_text(out, "slms");
  brinvex::cbor::write_bool(out, false);
  brinvex::cbor::write_bool(out, true);
  EXPECT_EQ(to_hex(out), "B7 B8 18 98 2A 99 01 00 64 73 6C 6D 73 F4 F5");
}

TEST(CborWriter, RecordFieldsUseTheShortestHeads) {
  cbor_test::Device device;
  device.hf = 23;
  device.jet = 256;
  device.c = 0xFF000000;
  // Each search includes the key as well as the value: 62 68 66 17 is the two-character text "hf"
  // followed by 23. A search for the value alone could match bytes of some other field.
  auto contains = [](const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
  };
  Bytes bytes = encode(device);
  EXPECT_TRUE(contains(bytes, hex("62 68 66 17")));
  EXPECT_TRUE(contains(bytes, hex("63 6A 65 74 19 01 00")));
  EXPECT_TRUE(contains(bytes, hex("61 63 1A FF 00 00 00")));
  // 24 is the first value that no longer fits in the first byte, so the same field now takes 18
  // 18.
  device.hf = 24;
  bytes = encode(device);
  EXPECT_TRUE(contains(bytes, hex("62 68 66 18 18")));
}

TEST(CborWriter, EncodeIntoAppends) {
  // The buffer starts with two bytes, so an encoder that cleared or overwrote it would fail here.
  Bytes out = hex("01 02");
  brinvex::cbor::encode_into(out, cbor_test::SOCDPairConfig{3, 5});
  EXPECT_EQ(to_hex(out), "01 02 A2 61 31 03 61 32 05");
}

// An independent encoder of the same shape: maps with keys in insertion order, shortest integers.
nlohmann::ordered_json oracle(const cbor_test::KeyRTConfig& key) {
  // The order of this list is part of the expected bytes. The ordered type is needed because plain
  // `nlohmann::json` sorts its keys and would put "d" first.
  return {{"p", key.p}, {"r", key.r}, {"d", key.d}, {"rd", key.rd}, {"e", key.e}};
}

nlohmann::ordered_json oracle(const cbor_test::Device& device) {
  nlohmann::ordered_json ks = nlohmann::ordered_json::array();
  for (const auto& key : device.ks) ks.push_back(oracle(key));
  nlohmann::ordered_json so = nlohmann::ordered_json::array();
  // A list made only of pairs that start with a string becomes an object, so each entry is a map
  // with the keys "1" and "2" and not a nested array.
  for (const auto& pair : device.so) so.push_back({{"1", pair.key1}, {"2", pair.key2}});
  nlohmann::ordered_json km = nlohmann::ordered_json::array();
  for (const auto entry : device.km) km.push_back(entry);
  return {{"ks", ks},         {"km", km},         {"jet", device.jet}, {"hr", device.hr},
          {"kp", device.kp},  {"ac", device.ac},  {"hf", device.hf},   {"mb", device.mb},
          {"c", device.c},    {"spc", device.spc}, {"so", so}};
}

TEST(CborWriter, MatchesAnIndependentEncoder) {
  // The seed is fixed, so each run draws the same records and a failure can be repeated.
  std::mt19937 random(12345);
  // Values drawn across every head length: small, one-byte, two-byte and four-byte arguments.
  auto draw = [&](std::uint32_t max) {
    const std::uint32_t limits[] = {23, 255, 65535, 0xFFFFFFFF};
    const std::uint32_t limit = std::min(max, limits[random() % 4]);
    // The sum is taken in 64 bits because 0xFFFFFFFF + 1 would wrap to 0 in 32 bits and leave a
    // modulo by zero. For draw(255) the limit is 23 for one pick in four and 255 for the rest,
    // which keeps one-byte heads frequent.
    return static_cast<std::uint32_t>(random() % (std::uint64_t{limit} + 1));
  };
  // The default and the example record come first, so the plainest cases fail before a random one
  // does.
  std::vector<cbor_test::Device> devices = {cbor_test::Device{}, example_device()};
  for (int n = 0; n < 200; ++n) {
    cbor_test::Device device;
    for (auto& key : device.ks) {
      key = {static_cast<std::uint8_t>(draw(255)), static_cast<std::uint8_t>(draw(255)),
             static_cast<std::uint8_t>(draw(255)), static_cast<std::uint8_t>(draw(255)),
             random() % 2 == 1};
    }
    for (auto& entry : device.km) entry = static_cast<std::uint8_t>(draw(255));
    device.jet = static_cast<std::uint16_t>(draw(65535));
    device.hr = random() % 2 == 1;
    device.kp = random() % 2 == 1;
    device.ac = random() % 2 == 1;
    device.hf = static_cast<std::uint8_t>(draw(255));
    device.mb = static_cast<std::uint8_t>(draw(255));
    device.c = draw(0xFFFFFFFF);
    device.spc = static_cast<std::uint8_t>(draw(255));
    for (auto& pair : device.so) {
      pair = {static_cast<std::uint8_t>(draw(255)), static_cast<std::uint8_t>(draw(255))};
    }
    devices.push_back(device);
  }
  for (const auto& device : devices) {
    const Bytes ours = encode(device);
    // A mismatch ends the test here, since decoding bytes already known to differ would only add
    // noise.
    ASSERT_EQ(to_hex(ours), to_hex(nlohmann::ordered_json::to_cbor(oracle(device))));
    const auto back = brinvex::cbor::decode<cbor_test::Device>(ours);
    ASSERT_TRUE(back.has_value()) << back.error().message;
    EXPECT_EQ(*back, device);
  }
}

}  // namespace
