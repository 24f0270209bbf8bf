/*
 * Pins the CBOR form of the keyboard and light records. The built-in defaults must encode to fixed
 * example bytes, decode back from them and print as a known debug text. The refusal tests start
 * from those same examples, mostly by editing their hex text and turning it back into bytes, so a
 * case differs from a valid record in one place. The reason the decoder gives is then compared by
 * its opening words.
 */
#include "brinvexv2/src/raw.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "brinvex/src/pad/debug_text.hpp"
#include "brinvex/tests/cbor_test_bytes.hpp"
#include "brinvex/testing/cbor_refusal.hpp"
#include "brinvex/testing/field_order.hpp"
#include "brinvexv2/src/convert.hpp"

namespace brinvexv2::raw {
namespace {

using cbor_test::Bytes;
using cbor_test::cat;
using cbor_test::hex;
using cbor_test::to_hex;

// B8 18 opens a map whose count, 24, needs a byte of its own. 61 63 is the one-letter text key
// "c", 84 an array of four, and a colour takes 1A plus four bytes. Later values follow the same
// scheme: 19 01 F4 is 500.
const Bytes kLightExample = hex(
    "B8 18 61 63 84 1A 00 FF FF FF 1A 00 FF FF FF 1A 00 FF FF FF 1A 00 FF FF FF 62 6B 6D 07 63 6B 6D 73 00 62 6D "
    "62 18 32 62 73 74 18 78 63 72 66 73 18 64 63 63 63 72 01 62 66 64 F5 62 72 73 02 62 62 73 08 63 61 6B 74 19 "
    "01 F4 63 69 6B 74 00 63 62 63 73 03 63 72 64 73 02 63 72 72 63 19 01 90 63 74 67 73 0A 63 6C 66 74 18 32 63 "
    "63 77 70 F5 63 72 63 6D F4 64 73 6C 6D 73 02 62 61 73 18 50 62 69 64 18 18 63 6C 73 63 1A 00 FF FF FF 63 68 "
    "73 63 1A 00 FF 00 00");

// The code is passed as hex text because its length varies: CBOR holds values up to 23 in one
// byte, so 6 is "06", while 29 needs the prefix and is "18 1D". Five zero bytes then fill the
// array of six that 86 announces.
Bytes key_bytes(const char* first_code) {
    return cat({hex("A4 62 70 70 08 62 72 70 08 62 64 7A 0F 62 6B 64 86"), hex(first_code), hex("00 00 00 00 00")});
}

Bytes keyboard_example() {
    return cat({hex("A5 62 6B 73 84"), key_bytes("18 1D"), key_bytes("18 1B"), key_bytes("06"), key_bytes("18 19"),
                hex("63 6A 65 74 18 78 62 63 72 F4 62 6B 66 F5 63 65 68 73 F5")});
}

// The light example with one entry replaced, given as its key and value bytes.
Bytes light_with(const char* entry, const char* replacement) {
    // The search runs on the text that to_hex() prints, so an entry must use the same spacing and
    // letter case. The first match is the one replaced, which is why callers pass the key bytes
    // along with the value.
    const std::string text = to_hex(kLightExample);
    const auto at = text.find(entry);
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value. If
    // the entry is absent, the replace below throws std::out_of_range.
    EXPECT_NE(at, std::string::npos) << entry;
    std::string changed = text;
    changed.replace(at, std::string(entry).size(), replacement);
    return hex(changed);
}

// The light example without one entry: a map of 23.
Bytes light_without(const char* entry) {
    Bytes out = light_with(entry, "");
    // The two-byte head B8 18 gives way to B7, a map of 23 in a single byte. With the old head the
    // map would still promise 24 entries.
    out.erase(out.begin(), out.begin() + 2);
    out.insert(out.begin(), 0xB7);
    return out;
}

TEST(FourKeyRecords, KeyboardExample) {
    const Bytes expected = keyboard_example();
    // The head takes 5 bytes, the keys 24 + 24 + 23 + 24, the third being shorter for its one-byte
    // code, and the tail 19: 119 in total.
    ASSERT_EQ(expected.size(), 119u);
    EXPECT_EQ(to_hex(encode_keyboard(default_raw_key())), to_hex(expected));
    EXPECT_EQ(decode_keyboard(expected), default_raw_key());
    EXPECT_THAT(brinvex::pad::debug_text(default_raw_key()),
                ::testing::AllOf(::testing::StartsWith("Keyboard { KeyConfigs: [KeyRTConfig { PressPercentage: 8, "
                                                       "ReleasePercentage: 8, DeadZone: 15, KeyData: [29, 0, 0, 0, "
                                                       "0, 0] }, "),
                                 ::testing::EndsWith("KeyData: [25, 0, 0, 0, 0, 0] }], JittersEliminationTime: 120, "
                                                     "ContinuousReport: false, KalmanFilter: true, EnableHS: true }")));
}

TEST(FourKeyRecords, LightExample) {
    ASSERT_EQ(kLightExample.size(), 151u);
    EXPECT_EQ(to_hex(encode_light(default_raw_light())), to_hex(kLightExample));
    EXPECT_EQ(decode_light(kLightExample), default_raw_light());
    EXPECT_THAT(brinvex::pad::debug_text(default_raw_light()),
                ::testing::AllOf(::testing::StartsWith("Light { led_colors: [16777215, 16777215, 16777215, 16777215], "
                                                       "led_mode: 7, led_mode_sleep: 0, max_brightness: 50, "),
                                 ::testing::EndsWith("low_speed_color: 16777215, high_speed_color: 16711680 }")));
}

TEST(FourKeyRecords, FieldOrder) {
    field_order::expect_cbor_fields<Keyboard>({
        {"ks", "KeyConfigs", [](Keyboard& v) { v.KeyConfigs[0].DeadZone = 1; }},
        {"jet", "JittersEliminationTime", [](Keyboard& v) { v.JittersEliminationTime = 1; }},
        {"cr", "ContinuousReport", [](Keyboard& v) { v.ContinuousReport = true; }},
        {"kf", "KalmanFilter", [](Keyboard& v) { v.KalmanFilter = true; }},
        {"ehs", "EnableHS", [](Keyboard& v) { v.EnableHS = true; }},
    });
    // Rows follow the order in which the entries stand in kLightExample, from "c" to "hsc".
    field_order::expect_cbor_fields<Light>({
        {"c", "led_colors", [](Light& v) { v.led_colors[0] = 1; }},
        {"km", "led_mode", [](Light& v) { v.led_mode = 1; }},
        {"kms", "led_mode_sleep", [](Light& v) { v.led_mode_sleep = 1; }},
        {"mb", "max_brightness", [](Light& v) { v.max_brightness = 1; }},
        {"st", "sleep_time", [](Light& v) { v.sleep_time = 1; }},
        {"rfs", "rainbow_flow_speed", [](Light& v) { v.rainbow_flow_speed = 1; }},
        {"ccr", "color_change_rate", [](Light& v) { v.color_change_rate = 1; }},
        {"fd", "is_flow_delay", [](Light& v) { v.is_flow_delay = true; }},
        {"rs", "rainbow_speed", [](Light& v) { v.rainbow_speed = 1; }},
        {"bs", "breathing_speed", [](Light& v) { v.breathing_speed = 1; }},
        {"akt", "max_keep_time", [](Light& v) { v.max_keep_time = 1; }},
        {"ikt", "min_keep_time", [](Light& v) { v.min_keep_time = 1; }},
        {"bcs", "breaths_before_color_switch", [](Light& v) { v.breaths_before_color_switch = 1; }},
        {"rds", "rain_drop_speed", [](Light& v) { v.rain_drop_speed = 1; }},
        {"rrc", "random_rain_chance", [](Light& v) { v.random_rain_chance = 1; }},
        {"tgs", "tap_to_glow_speed", [](Light& v) { v.tap_to_glow_speed = 1; }},
        {"lft", "max_lum_freeze_time", [](Light& v) { v.max_lum_freeze_time = 1; }},
        {"cwp", "change_color_when_pressed", [](Light& v) { v.change_color_when_pressed = true; }},
        {"rcm", "random_color_mode", [](Light& v) { v.random_color_mode = true; }},
        {"slms", "speed_light_mode_speed", [](Light& v) { v.speed_light_mode_speed = 1; }},
        {"as", "attenuation_speed", [](Light& v) { v.attenuation_speed = 1; }},
        {"id", "increase_difficulty", [](Light& v) { v.increase_difficulty = 1; }},
        {"lsc", "low_speed_color", [](Light& v) { v.low_speed_color = 1; }},
        {"hsc", "high_speed_color", [](Light& v) { v.high_speed_color = 1; }},
    });
}

TEST(FourKeyRecords, ColourWordsTakeOneToFiveBytes) {
    Light light = default_raw_light();
    // Integers are written in their shortest form: 0 is 00, 0xFF is 18 FF, 0xFF00 is 19 FF 00.
    // CBOR has no three-byte integer, so 0xFFFFFF takes four bytes after 1A, the first of them
    // zero.
    light.led_colors = {0, 0x0000FF, 0x00FF00, 0x00FFFFFF};
    light.low_speed_color = 0x0000FF;
    const auto bytes = to_hex(encode_light(light));
    EXPECT_THAT(bytes, ::testing::StartsWith("B8 18 61 63 84 00 18 FF 19 FF 00 1A 00 FF FF FF 62 6B 6D"));
    EXPECT_THAT(bytes, ::testing::HasSubstr("63 6C 73 63 18 FF 63 68 73 63"));
}

TEST(FourKeyRecords, LightReadingRules) {
    struct Case {
        const char* name;
        Bytes data;
        const char* reason;  // nullptr: decodes to the example; else the start of the reader's reason
    };
    // 65535 is the largest value the field accepts; it must survive a round trip, while 65536 is
    // refused in the table below.
    Light chance = default_raw_light();
    chance.random_rain_chance = 65535;
    for (const auto& c : {
             // 64 and 44 both announce four bytes, as text and as a byte string, and either works
             // as a key. With head B7 the 24 entries are still there, but reading stops after 23,
             // so the last one, "hsc", counts as missing. Offset 4 is the array head, after B8 18
             // 61 63.
             Case{"slms as byte-string key", light_with("64 73 6C 6D 73", "44 73 6C 6D 73"), nullptr},
             Case{"23-entry head", light_with("B8 18", "B7"), "missing field `hsc` in struct Light"},
             Case{"no kms", light_without("63 6B 6D 73 00 "), "missing field `kms` in struct Light"},
             Case{"three colours", light_with("84 1A 00 FF FF FF ", "83 "), "array of 3 elements, expected 4 at offset 4"},
             Case{"rrc 65536", light_with("63 72 72 63 19 01 90", "63 72 72 63 1A 00 01 00 00"),
                  "integer 65536 out of range (at most 65535)"},
             Case{"id 256", light_with("62 69 64 18 18", "62 69 64 19 01 00"), "integer 256 out of range (at most 255)"},
         }) {
        if (c.reason == nullptr) {
            EXPECT_EQ(decode_light(c.data), default_raw_light()) << c.name;
        } else {
            EXPECT_THAT(cbor_refusal::reason(decode_light(c.data)), ::testing::StartsWith(c.reason)) << c.name;
        }
    }
    EXPECT_EQ(decode_light(encode_light(chance)), chance);
}

TEST(FourKeyRecords, SePadLightRecordIsRefused) {
    // This record also begins with the key "c", but holds three colours, so it is refused at the
    // array and not for its four-entry map. The one-byte head A4 puts that array at offset 3.
    const Bytes se_light = hex(
        "A4 61 63 83 1A FF FF FF FF 1A FF FF FF FF 1A FF FF FF FF 62 6B 6D 03 62 6D 62 18 32 62 73 74 18 78");
    EXPECT_EQ(cbor_refusal::reason(decode_light(se_light)), "array of 3 elements, expected 4 at offset 3");
}

TEST(FourKeyRecords, KeyboardReadingRules) {
    const Bytes example = keyboard_example();
    const std::string text = to_hex(example);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = text;
        changed.replace(changed.find(from), from.size(), to);
        return hex(changed);
    };
    const Bytes three_keys = cat({hex("A5 62 6B 73 83"), key_bytes("18 1D"), key_bytes("18 1B"), key_bytes("06"),
                                  hex("63 6A 65 74 18 78 62 63 72 F4 62 6B 66 F5 63 65 68 73 F5")});
    // The entry is last in the text, so the space before it goes too. The head drops from A5 to A4
    // to match the four entries left; the refusal is then about the missing field and not about
    // data that ends early.
    Bytes no_ehs = replaced(" 63 65 68 73 F5", "");
    no_ehs[0] = 0xA4;
    for (const auto& [name, data, reason] : {
             std::tuple{"three keys", three_keys, "array of 3 elements, expected 4 at offset 4"},
             std::tuple{"no ehs", no_ehs, "missing field `ehs` in struct Keyboard"},
             std::tuple{"ehs as 1", replaced("63 65 68 73 F5", "63 65 68 73 01"), "expected boolean, found unsigned integer 1"},
         }) {
        EXPECT_THAT(cbor_refusal::reason(decode_keyboard(data)), ::testing::StartsWith(reason)) << name;
    }
}

}  // namespace
}  // namespace brinvexv2::raw
