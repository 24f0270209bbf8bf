/*
 * Pins the stored form of the configuration record byte by byte and checks how the decoder treats
 * altered input. The default record is assembled by hand, without the encoder, so encoding and
 * decoding are each compared with an independent expectation. The later tests cut a piece out of
 * those bytes, put another in its place and look at the value or the error that results.
 */
#include "brinvexv3/src/cbor.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brinvexv3/src/conversions.hpp"

namespace brinvexv3::cbor {
namespace {

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

const Bytes kDefaultKey = {0xA5, 0x61, 0x70, 0x10, 0x61, 0x72, 0x10, 0x61, 0x64,
                           0x18, 0x1E, 0x62, 0x72, 0x64, 0x00, 0x61, 0x65, 0xF5};
const Bytes kEmptySlot = {0xA2, 0x61, 0x31, 0x00, 0x61, 0x32, 0x00};

// The sizes add up to 206: 5 bytes up to the key maps, 4 * 18 for the keys, 3 for the "km" key, 2
// + 46 for the table, 43 for the settings and 5 * 7 for the SOCD slots.
Bytes default_record_bytes() {
    Bytes b = {0xAB, 0x62, 0x6B, 0x73, 0x84};
    for (int k = 0; k < 4; ++k) append(b, kDefaultKey);
    append(b, {0x62, 0x6B, 0x6D, 0x98, 0x2A, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x18, 0x1D, 0x18, 0x1B, 0x06,
               0x18, 0x19, 0x14, 0x18, 0x1A, 0x08});
    // Layers 1 and 2 are unbound: two blocks of 14 zero entries, one byte each.
    b.resize(b.size() + 28, 0x00);
    append(b, {0x63, 0x6A, 0x65, 0x74, 0x18, 0x78, 0x62, 0x68, 0x72, 0xF5, 0x62, 0x6B, 0x70, 0xF5, 0x62, 0x61,
               0x63, 0xF5, 0x62, 0x68, 0x66, 0x01, 0x62, 0x6D, 0x62, 0x18, 0x32, 0x61, 0x63, 0x1A, 0xFF, 0xFF,
               0xFF, 0xFF, 0x63, 0x73, 0x70, 0x63, 0x01, 0x62, 0x73, 0x6F, 0x85});
    for (int s = 0; s < 5; ++s) append(b, kEmptySlot);
    return b;
}

TEST(V3Cbor, DefaultRecordIsTheWorkedExample) {
    const Bytes expected = default_record_bytes();
    ASSERT_EQ(expected.size(), 206u);
    EXPECT_EQ(encode_device(config::default_raw_device()), expected);

    // Equality with the built-in record also covers the fields that the byte comparison shows only
    // in encoded form.
    auto back = decode_device(expected);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, config::default_raw_device());
}

TEST(V3Cbor, KeyAndSlotReaders) {
    auto key = KeyRTConfig::deserialize_cbor(kDefaultKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, (KeyRTConfig{16, 16, 30, 0, true}));

    // The entries come in reverse order, key 2 before key 1, and still reach the right fields:
    // lookup goes by key, not by position.
    auto pair = SOCDPairConfig::deserialize_cbor(Bytes{0xA2, 0x61, 0x32, 0x05, 0x61, 0x31, 0x03});
    ASSERT_TRUE(pair);
    EXPECT_EQ(*pair, (SOCDPairConfig{3, 5}));

    auto missing = SOCDPairConfig::deserialize_cbor(Bytes{0xA1, 0x61, 0x31, 0x03});
    ASSERT_FALSE(missing);
    // The error names the absent key.
    EXPECT_THAT(missing.error().message, testing::HasSubstr("`2`"));
}

// Replaces the bytes from `from` (inclusive) to `to` (exclusive) of the default record.
Bytes splice(std::size_t from, std::size_t to, const Bytes& with) {
    Bytes b = default_record_bytes();
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(from), with.begin(), with.end());
    return b;
}

// Offsets in the default record: the "km" value starts at 80 (98 2A) and its 42 entries take 46 bytes.
constexpr std::size_t kKmValue = 5 + 4 * 18 + 3;
// 80 + 2 + 46 = 128. The entries take 46 bytes rather than 42 because four key codes (29, 27, 25
// and 26) are above 23 and need two bytes each in CBOR.
constexpr std::size_t kKmEnd = kKmValue + 2 + 46;

TEST(V3Cbor, ArrayLengthsOfThePad) {
    // Checks both offsets first, so that a changed default record fails here and not in a
    // confusing way after a splice.
    ASSERT_EQ(default_record_bytes()[kKmValue], 0x98);
    ASSERT_EQ(default_record_bytes()[kKmEnd], 0x63);

    // km as a byte string of 42 bytes reads as the same entries; 41 bytes is too few.
    const auto raw = config::default_raw_device();
    Bytes km42 = {0x58, 42};
    km42.insert(km42.end(), raw.km.begin(), raw.km.end());
    auto from_bytes = decode_device(splice(kKmValue, kKmEnd, km42));
    ASSERT_TRUE(from_bytes) << from_bytes.error().message;
    EXPECT_EQ(*from_bytes, raw);

    Bytes km41 = {0x58, 41};
    km41.insert(km41.end(), raw.km.begin(), raw.km.begin() + 41);
    const auto short_km = decode_device(splice(kKmValue, kKmEnd, km41));
    ASSERT_FALSE(short_km);
    EXPECT_EQ(short_km.error().message, "byte string of 41 bytes, expected at least 42");

    // Three key maps where four belong.
    Bytes ks3 = {0x83};
    for (int k = 0; k < 3; ++k) append(ks3, kDefaultKey);
    // Replaces the range from the array's head at 4 up to 77, where the fourth key map ends. The
    // reported offset is that of the array head, not of the place where the fourth element is
    // missed.
    const auto three_keys = decode_device(splice(4, 5 + 4 * 18, ks3));
    ASSERT_FALSE(three_keys);
    EXPECT_EQ(three_keys.error().message, "array of 3 elements, expected 4");
    EXPECT_EQ(three_keys.error().offset, 4u);
}

// The codec keeps a count larger than the five slots; limiting it is left to device_from_raw.
// Clamping here would change the record when it is written back.
TEST(V3Cbor, CountAbove5IsReadAsStored) {
    Device d = config::default_raw_device();
    d.spc = 200;
    auto back = decode_device(encode_device(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->spc, 200);
}

}  // namespace
}  // namespace brinvexv3::cbor
