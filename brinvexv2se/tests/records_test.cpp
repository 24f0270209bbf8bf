/*
 * Pins the stored form of the SE v2 records byte by byte and the rules for reading them back.
 * Encoding is compared with hex examples, while decoding is tried on those examples and on altered
 * records built from the same fragments. The reading tests show what is tolerated, such as another
 * field order or unknown keys, and what is refused with a given reason. A change in the bytes
 * expected here means a change in the format stored on the pad.
 */
#include "brinvexv2se/src/raw.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "brinvex/src/pad/debug_text.hpp"
#include "brinvex/tests/cbor_test_bytes.hpp"
#include "brinvex/testing/cbor_refusal.hpp"
#include "brinvex/testing/field_order.hpp"
#include "brinvexv2se/src/convert.hpp"

namespace brinvexv2se::raw {
namespace {

using cbor_test::Bytes;
using cbor_test::cat;
using cbor_test::hex;
using cbor_test::to_hex;

// A map of four entries: c with three 32-bit colours, km 3, mb 50 and st 120, in 33 bytes.
const Bytes kLightExample = hex(
    "A4 61 63 83 1A FF FF FF FF 1A FF FF FF FF 1A FF FF FF FF 62 6B 6D 03 62 6D 62 18 32 62 73 74 18 78");

// Builds one key's map with pp 10, rp 10, dz 20 and six codes, the last five of them zero. The
// caller writes out the first code's encoding, since codes above 23 need an extra byte.
Bytes key_bytes(const char* first_code) {
    return cat({hex("A4 62 70 70 0A 62 72 70 0A 62 64 7A 14 62 6B 64 86"), hex(first_code), hex("00 00 00 00 00")});
}

TEST(SeV2Records, LightExampleEncodesAndDecodes) {
    const Light light = default_raw_light();
    EXPECT_EQ(to_hex(encode_light(light)), to_hex(kLightExample));
    EXPECT_EQ(decode_light(kLightExample), light);
    // A padded reply: the zeros after the record are ignored.
    EXPECT_EQ(decode_light(cat({kLightExample, Bytes(29, 0)})), light);
    EXPECT_EQ(brinvex::pad::debug_text(light),
              "Light { led_colors: [4294967295, 4294967295, 4294967295], led_mode: 3, max_brightness: 50, "
              "sleep_time: 120 }");
}

TEST(SeV2Records, KeyRTConfigExample) {
    const KeyRTConfig key{10, 10, 20, {0x1D, 0, 0, 0, 0, 0}};
    EXPECT_EQ(to_hex(brinvex::cbor::encode(key)), to_hex(key_bytes("18 1D")));
    // The map head takes 1 byte, the four text keys 12, the three numbers 3, the array head 1, the
    // code 29 takes 2 and the five zeros 5.
    EXPECT_EQ(brinvex::cbor::encode(key).size(), 24u);
    EXPECT_EQ(brinvex::pad::debug_text(key),
              "KeyRTConfig { PressPercentage: 10, ReleasePercentage: 10, DeadZone: 20, KeyData: [29, 0, 0, 0, 0, 0] }");
}

TEST(SeV2Records, DefaultKeyboardBytes) {
    const Bytes expected =
        cat({hex("A5 62 6B 73 83"), key_bytes("18 1D"), key_bytes("18 1B"), key_bytes("06"),
             hex("63 73 62 64 86 18 29 00 00 00 00 00 63 6A 65 74 0F 62 63 72 F4 62 6B 66 F5")});
    // 76 bytes for the head and the three keys, the third a byte shorter because its code 6 needs
    // no extra byte, and 25 for the other four fields.
    ASSERT_EQ(expected.size(), 101u);
    EXPECT_EQ(to_hex(encode_keyboard(default_raw_key())), to_hex(expected));
    EXPECT_EQ(decode_keyboard(expected), default_raw_key());
    EXPECT_EQ(brinvex::pad::debug_text(default_raw_key()),
              "Keyboard { KeyConfigs: [KeyRTConfig { PressPercentage: 10, ReleasePercentage: 10, DeadZone: 20, KeyData: "
              "[29, 0, 0, 0, 0, 0] }, KeyRTConfig { PressPercentage: 10, ReleasePercentage: 10, DeadZone: 20, KeyData: "
              "[27, 0, 0, 0, 0, 0] }, KeyRTConfig { PressPercentage: 10, ReleasePercentage: 10, DeadZone: 20, KeyData: "
              "[6, 0, 0, 0, 0, 0] }], SideBtnKeyData: [41, 0, 0, 0, 0, 0], JittersEliminationTime: 15, "
              "ContinuousReport: false, KalmanFilter: true }");
}

TEST(SeV2Records, IntegersTakeTheirShortestHead) {
    Light light = default_raw_light();
    // 23 is the largest number that fits in the head byte itself, 17; 24 needs a byte after it, 18
    // 18, and 300 needs two, 19 01 2C.
    light.max_brightness = 23;
    light.sleep_time = 300;
    EXPECT_THAT(to_hex(encode_light(light)), ::testing::EndsWith("62 6D 62 17 62 73 74 19 01 2C"));
    light.max_brightness = 24;
    EXPECT_THAT(to_hex(encode_light(light)), ::testing::HasSubstr("62 6D 62 18 18"));
    Keyboard keyboard = default_raw_key();
    keyboard.JittersEliminationTime = 256;
    EXPECT_THAT(to_hex(encode_keyboard(keyboard)), ::testing::HasSubstr("63 6A 65 74 19 01 00"));
}

TEST(SeV2Records, LightReadingRules) {
    struct Case {
        const char* name;
        Bytes data;
        const char* reason;  // nullptr: decodes to the default record; else the start of the reader's reason
    };
    // Each of these four pieces is a key with its value, so the cases can reorder, repeat or leave
    // out whole entries. The head in front, A3 to A5, must match the number of entries put
    // together.
    const Bytes colours = hex("61 63 83 1A FF FF FF FF 1A FF FF FF FF 1A FF FF FF FF");
    const Bytes km = hex("62 6B 6D 03");
    const Bytes mb = hex("62 6D 62 18 32");
    const Bytes st = hex("62 73 74 18 78");
    // A key the record does not know, without a value; each case adds a value of a different kind,
    // which the reader has to skip in full to find the next key.
    const Bytes zz = hex("62 7A 7A");
    // The byte-string case spells mb with head 42 in place of 62 and is still recognised. An array
    // is refused outright, so CBOR records have no positional form like the one JSON accepts. The
    // truncated case loses the byte 78, leaving the head 18 without its number.
    for (const auto& c : {
             Case{"keys in reverse order", cat({hex("A4"), st, mb, km, colours}), nullptr},
             Case{"extra integer", cat({hex("A5"), colours, zz, hex("05"), km, mb, st}), nullptr},
             Case{"extra text", cat({hex("A5"), colours, km, zz, hex("62 68 69"), mb, st}), nullptr},
             Case{"extra array", cat({hex("A5"), colours, km, mb, zz, hex("82 01 02"), st}), nullptr},
             Case{"extra map", cat({hex("A5"), zz, hex("A1 61 61 01"), colours, km, mb, st}), nullptr},
             Case{"byte-string key", cat({hex("A4"), colours, km, hex("42 6D 62 18 32"), st}), nullptr},
             Case{"no st", cat({hex("A3"), colours, km, mb}), "missing field `st` in struct Light"},
             Case{"km twice", cat({hex("A5"), colours, km, km, mb, st}), "duplicate field `km` in struct Light"},
             Case{"km 256", cat({hex("A4"), colours, hex("62 6B 6D 19 01 00"), mb, st}),
                  "integer 256 out of range (at most 255)"},
             Case{"two colours", cat({hex("A4 61 63 82 00 00"), km, mb, st}), "array of 2 elements, expected 3"},
             Case{"not a map", hex("83 01 02 03"), "expected struct Light, found array at offset 0"},
             Case{"truncated", Bytes(kLightExample.begin(), kLightExample.end() - 1), "unexpected end of data"},
         }) {
        const auto light = decode_light(c.data);
        if (c.reason == nullptr) {
            EXPECT_EQ(light, default_raw_light()) << c.name;
        } else {
            // Matching the start leaves room for details after it, such as the offset of the
            // failure.
            EXPECT_THAT(cbor_refusal::reason(light), ::testing::StartsWith(c.reason)) << c.name;
            EXPECT_EQ(light.error().to_string(), "config_cbor_parse_failed") << c.name;
        }
    }
}

TEST(SeV2Records, FieldOrder) {
    // The rows stand in the order of cbor_fields and pair each stored key with its debug name, so
    // a swapped name is found as well as a swapped field.
    field_order::expect_cbor_fields<Keyboard>({
        {"ks", "KeyConfigs", [](Keyboard& v) { v.KeyConfigs[0].DeadZone = 1; }},
        {"sbd", "SideBtnKeyData", [](Keyboard& v) { v.SideBtnKeyData[0] = 1; }},
        {"jet", "JittersEliminationTime", [](Keyboard& v) { v.JittersEliminationTime = 1; }},
        {"cr", "ContinuousReport", [](Keyboard& v) { v.ContinuousReport = true; }},
        {"kf", "KalmanFilter", [](Keyboard& v) { v.KalmanFilter = true; }},
    });
}

TEST(SeV2Records, KeyboardReadingRules) {
    const Bytes defaults = encode_keyboard(default_raw_key());
    // The SE v2.1 record carries "sb" where this one needs "sbd".
    const Bytes se21 = cat({hex("A5 62 6B 73 83"), key_bytes("18 1D"), key_bytes("18 1B"), key_bytes("06"),
                            hex("62 73 62 83"), cbor_test::repeat(hex("A1 62 6B 64 86 00 00 00 00 00 00"), 3),
                            hex("63 6A 65 74 0F 62 63 72 F4 62 6B 66 F5")});
    // The offset in the expected reason points at the array head: A5 is byte 0, the key ks takes
    // bytes 1 to 3, and 82 is byte 4.
    const Bytes two_keys = cat({hex("A5 62 6B 73 82"), key_bytes("18 1D"), key_bytes("18 1B"),
                                hex("63 73 62 64 86 18 29 00 00 00 00 00 63 6A 65 74 0F 62 63 72 F4 62 6B 66 F5")});
    // The fault sits inside the third key's map, so the length check has to work in nested records
    // too.
    const Bytes five_codes = cat({hex("A5 62 6B 73 83"), key_bytes("18 1D"), key_bytes("18 1B"),
                                  hex("A4 62 70 70 0A 62 72 70 0A 62 64 7A 14 62 6B 64 85 06 00 00 00 00"),
                                  hex("63 73 62 64 86 18 29 00 00 00 00 00 63 6A 65 74 0F 62 63 72 F4 62 6B 66 F5")});
    Bytes cr_as_integer = defaults;
    // Counted from the end: F5 is last, the key kf takes the three bytes before it, and the value
    // of cr is fifth from the end. A field added after cr would move it.
    cr_as_integer[cr_as_integer.size() - 5] = 0x01;  // "cr" F4 -> 1
    for (const auto& [name, data, reason] : {
             std::tuple{"SE v2.1 record", se21, "missing field `sbd` in struct Keyboard"},
             std::tuple{"two keys", two_keys, "array of 2 elements, expected 3 at offset 4"},
             std::tuple{"five codes", five_codes, "array of 5 elements, expected 6"},
             std::tuple{"cr as 1", cr_as_integer, "expected boolean, found unsigned integer 1"},
         }) {
        // An integer 1 is not taken for true, and a list of the wrong length is neither filled up
        // nor cut.
        EXPECT_THAT(cbor_refusal::reason(decode_keyboard(data)), ::testing::StartsWith(reason)) << name;
    }
}

}  // namespace
}  // namespace brinvexv2se::raw
