/*
 * Pins the CBOR bytes of the pad's keyboard and light records, their field order and their debug
 * text. The expected bytes are put together from hex fragments and compared with the encoder's
 * output, and the keyboard bytes are also decoded again. The last test feeds in the SE v2 layout,
 * which shares the hall-key part but must not be taken for this record.
 */
#include "brinvexv21se/src/raw.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brinvex/src/pad/debug_text.hpp"
#include "brinvex/tests/cbor_test_bytes.hpp"
#include "brinvex/testing/cbor_refusal.hpp"
#include "brinvex/testing/field_order.hpp"
#include "brinvexv21se/src/convert.hpp"

namespace brinvexv21se::raw {
namespace {

using cbor_test::Bytes;
using cbor_test::cat;
using cbor_test::hex;
using cbor_test::to_hex;

// One hall key as a map of four entries: pp 10, rp 10, dz 20 and kd with six codes. The first code
// is passed as hex text because its length varies: 29 takes two bytes, 18 1D, while 6 takes one,
// 06.
Bytes key_bytes(const char* first_code) {
    return cat({hex("A4 62 70 70 0A 62 72 70 0A 62 64 7A 14 62 6B 64 86"), hex(first_code), hex("00 00 00 00 00")});
}

// An unfinished record: A5 announces five map entries but ks alone follows, so whoever appends to
// it must supply four more.
const Bytes kHallKeys = cat({hex("A5 62 6B 73 83"), key_bytes("18 1D"), key_bytes("18 1B"), key_bytes("06")});

TEST(SeV21Records, DefaultKeyboardBytes) {
    const Bytes expected = cat({kHallKeys, hex("62 73 62 83 A1 62 6B 64 86 18 29 00 00 00 00 00 A1 62 6B 64 86 18 43 "
                                               "00 00 00 00 00 A1 62 6B 64 86 18 44 00 00 00 00 00 63 6A 65 74 18 78 "
                                               "62 63 72 F4 62 6B 66 F5")});
    // The hall keys take 76 bytes, the three side buttons with their key 40, and jet, cr and kf
    // the last 14.
    ASSERT_EQ(expected.size(), 130u);
    EXPECT_EQ(to_hex(encode_keyboard(default_raw_key())), to_hex(expected));
    EXPECT_EQ(decode_keyboard(expected), default_raw_key());
    // The debug text uses the long field names and decimal codes, so 0x29, 0x43 and 0x44 appear as
    // 41, 67 and 68.
    const std::string text = brinvex::pad::debug_text(default_raw_key());
    EXPECT_NE(text.find("SideBtnKeyConfigs: [NormalKeyConfig { KeyData: [41, 0, 0, 0, 0, 0] }, NormalKeyConfig { "
                        "KeyData: [67, 0, 0, 0, 0, 0] }, NormalKeyConfig { KeyData: [68, 0, 0, 0, 0, 0] }], "
                        "JittersEliminationTime: 120, ContinuousReport: false, KalmanFilter: true }"),
              std::string::npos)
        << text;
}

TEST(SeV21Records, DefaultLightIsTheSePadsRecord) {
    EXPECT_EQ(to_hex(encode_light(default_raw_light())),
              "A4 61 63 83 1A FF FF FF FF 1A FF FF FF FF 1A FF FF FF FF 62 6B 6D 03 62 6D 62 18 32 62 73 74 18 78");
}

TEST(SeV21Records, FieldOrder) {
    field_order::expect_cbor_fields<Keyboard>({
        {"ks", "KeyConfigs", [](Keyboard& v) { v.KeyConfigs[0].DeadZone = 1; }},
        {"sb", "SideBtnKeyConfigs", [](Keyboard& v) { v.SideBtnKeyConfigs[0].KeyData[0] = 1; }},
        {"jet", "JittersEliminationTime", [](Keyboard& v) { v.JittersEliminationTime = 1; }},
        {"cr", "ContinuousReport", [](Keyboard& v) { v.ContinuousReport = true; }},
        {"kf", "KalmanFilter", [](Keyboard& v) { v.KalmanFilter = true; }},
    });
    field_order::expect_cbor_fields<NormalKeyConfig>({{"kd", "KeyData", [](NormalKeyConfig& v) { v.KeyData[5] = 1; }}});
}

TEST(SeV21Records, SeV2KeyboardIsRefused) {
    // The entry count still fits, but the side button is stored under sbd with six bare codes. The
    // reader passes over that unknown key and then finds sb missing.
    const Bytes se_v2 =
        cat({kHallKeys, hex("63 73 62 64 86 18 29 00 00 00 00 00 63 6A 65 74 0F 62 63 72 F4 62 6B 66 F5")});
    auto keyboard = decode_keyboard(se_v2);
    // The detailed reason is checked apart from the error text, which is the same for other
    // decoding failures.
    EXPECT_THAT(cbor_refusal::reason(keyboard), ::testing::StartsWith("missing field `sb` in struct Keyboard"));
    EXPECT_EQ(keyboard.error().to_string(), "config_cbor_parse_failed");
}

}  // namespace
}  // namespace brinvexv21se::raw
