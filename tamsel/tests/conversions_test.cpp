/*
 * Checks the conversions between the interface's configuration and the raw device record, in both
 * directions and for the older form too. Several tests start from sample(), convert it, and look
 * at raw fields or at the result of the way back. The raw record has five pair slots and a
 * separate count, so long pair lists are cut on the way out and excessive counts are limited on
 * the way in.
 */
#include "tamsel/src/conversions.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace tamsel::config {
namespace {

using brinvex::KeyCode;
using brinvex::KeyValue;
using brinvex::SOCDKeyPairs;

// Pair i is {i + 1, i + 40}, so no key is 0 and a real pair cannot pass for an empty slot.
// pairs(5) equals the first five of pairs(7), which the tests on cutting rely on.
std::vector<SOCDKeyPairs> pairs(std::size_t n) {
    std::vector<SOCDKeyPairs> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back({static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 40)});
    return out;
}

// Changed values differ from the defaults, so a conversion that dropped one of these fields would
// fail the round trip.
Device sample() {
    Device d = device_from_raw(default_raw_device());
    d.keys[3] = {200, 7, 0, 45, false};
    d.normal_layer[5] = KeyValue::mouse(9);
    d.fn_layer[63] = KeyValue::keyboard(KeyCode::F5);
    d.jitters_elimination_time = 300;
    d.high_reportrate = false;
    d.hall_filter = 3;
    d.max_brightness = 99;
    d.led_color = {0x12, 0x34, 0x56};
    d.socd_key_pairs = pairs(2);
    return d;
}

TEST(KeyboardConversions, SocdPairsToTheFiveSlots) {
    struct Case {
        std::size_t given;
        std::uint8_t spc;
    };
    // Seven given pairs become a count of 5: the last two are dropped, and slots past the count
    // must be 0/0.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{5, 5}, Case{7, 5}}) {
        Device d = sample();
        d.socd_key_pairs = pairs(c.given);
        const cbor::Device raw = device_to_raw(d);
        EXPECT_EQ(raw.spc, c.spc) << c.given;
        for (std::size_t s = 0; s < cbor::kSocdSlots; ++s) {
            const cbor::SOCDPairConfig expected =
                s < c.spc ? cbor::SOCDPairConfig{d.socd_key_pairs[s].key1, d.socd_key_pairs[s].key2}
                          : cbor::SOCDPairConfig{0, 0};
            EXPECT_EQ(raw.so[s], expected) << c.given << " slot " << s;
        }
        EXPECT_EQ(device_from_raw(raw).socd_key_pairs, pairs(c.spc)) << c.given;
    }
}

TEST(KeyboardConversions, SocdCountFromTheDeviceNeverPassesTheFiveSlots) {
    cbor::Device raw = device_to_raw(sample());
    // Slot 0 becomes {0, 9}, showing that a key number of 0 does not end the list; the count alone
    // decides.
    for (std::size_t s = 0; s < cbor::kSocdSlots; ++s) raw.so[s] = {static_cast<std::uint8_t>(s), 9};
    struct Case {
        std::uint8_t spc;
        std::size_t taken;
    };
    // With a count of 3, slots 3 and 4 are ignored although they hold data. Counts of 9 and above
    // must stop at 5, the size of the slot array.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{5, 5}, Case{9, 5}, Case{200, 5}, Case{255, 5}}) {
        raw.spc = c.spc;
        const auto list = device_from_raw(raw).socd_key_pairs;
        ASSERT_EQ(list.size(), c.taken) << int{c.spc};
        for (std::size_t s = 0; s < c.taken; ++s) EXPECT_EQ(list[s], (SOCDKeyPairs{static_cast<std::uint8_t>(s), 9}));
    }
}

TEST(KeyboardConversions, ColourWord) {
    const cbor::Device raw = device_to_raw(sample());
    // Red 0x12, green 0x34 and blue 0x56 fill the lower three bytes, with 0xFF written above them.
    EXPECT_EQ(raw.c, 0xFF123456U);
    cbor::Device other = raw;
    // The top byte is ignored when reading, whatever the device stored there.
    for (std::uint32_t top : {0x00U, 0xABU, 0xFFU}) {
        other.c = (top << 24) | 0x123456U;
        EXPECT_EQ(device_from_raw(other).led_color, (brinvex::Rgb{0x12, 0x34, 0x56})) << top;
    }
}

TEST(KeyboardConversions, BindingTableLayout) {
    Device d = sample();
    d.normal_layer[2] = KeyValue::keyboard(KeyCode::A);
    d.fn_layer[2] = KeyValue::media(233);
    const auto km = device_to_raw(d).km;
    EXPECT_EQ(km[2], 1);
    EXPECT_EQ(km[64 + 2], 0x04);
    EXPECT_EQ(km[128 + 2], 4);
    EXPECT_EQ(km[192 + 2], 233);
}

TEST(KeyboardConversions, BindingsFromTheDevice) {
    struct Case {
        std::uint8_t tag, code;
        KeyValue expected;
    };
    // An unknown tag such as 7 gives no binding, and so does tag 0 whatever its code. Mouse,
    // custom and media numbers are kept unchanged, while a keyboard code without a name falls back
    // to None.
    const Case cases[] = {
        {1, 0xB0, KeyValue::keyboard(KeyCode::None)},  // no key code: code 0
        {1, 0x04, KeyValue::keyboard(KeyCode::A)},
        {7, 0x04, KeyValue::none()},
        {0, 0x55, KeyValue::none()},
        {3, 200, KeyValue::mouse(200)},
        {2, 1, KeyValue::custom(1)},
        {4, 0xFF, KeyValue::media(0xFF)},
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, cbor::kKeymapSize> km{};
        // The same binding goes to key 10 of the normal layer and key 20 of the Fn layer, at
        // indices 10, 74, 148 and 212, so mixed-up blocks would be noticed.
        km[10] = c.tag;
        km[64 + 10] = c.code;
        km[128 + 20] = c.tag;
        km[192 + 20] = c.code;
        const Layers layers = keymap_from_raw(km);
        EXPECT_EQ(layers.normal_layer[10], c.expected) << int{c.tag} << "/" << int{c.code};
        EXPECT_EQ(layers.fn_layer[20], c.expected) << int{c.tag} << "/" << int{c.code};
    }
}

TEST(KeyboardConversions, RoundTrips) {
    EXPECT_EQ(device_from_raw(device_to_raw(sample())), sample());

    Device many = sample();
    many.socd_key_pairs = pairs(7);
    // Not a full round trip: the sixth and seventh pairs are lost on the way to the raw record.
    EXPECT_EQ(device_from_raw(device_to_raw(many)).socd_key_pairs, pairs(5));

    EXPECT_EQ(device_to_raw(device_from_raw(default_raw_device())), default_raw_device());
}

TEST(KeyboardConversions, OlderFormHasNoSocdPairs) {
    const cbor::DeviceOld old = device_to_raw_old(sample());
    const cbor::Device current = device_to_raw(sample());
    EXPECT_EQ(old.ks, current.ks);
    EXPECT_EQ(old.km, current.km);
    EXPECT_EQ(old.c, current.c);
    EXPECT_EQ(old.jet, current.jet);

    Device expected = sample();
    // The pairs are the one thing the older form loses.
    expected.socd_key_pairs.clear();
    EXPECT_EQ(device_from_raw_old(old), expected);
}

TEST(KeyboardDefaults, InterfaceForm) {
    const Device d = device_from_raw(default_raw_device());
    for (const auto& key : d.keys) EXPECT_EQ(key, (KeyConfig{16, 16, 30, 0, true}));
    EXPECT_EQ(d.normal_layer[0], KeyValue::keyboard(KeyCode::Escape));
    EXPECT_EQ(d.normal_layer[60], KeyValue::custom(1));
    EXPECT_EQ(d.normal_layer[63], KeyValue::keyboard(KeyCode::Right));
    // Key 13 has no Fn entry in the default table, so its zero tag reads as no binding.
    EXPECT_EQ(d.fn_layer[13], KeyValue::none());
    EXPECT_EQ(d.fn_layer[56], KeyValue::custom(2));
    EXPECT_EQ(d.fn_layer[36], KeyValue::media(205));
    EXPECT_EQ(d.jitters_elimination_time, 120);
    EXPECT_TRUE(d.high_reportrate && d.key_proof && d.auto_calibration);
    EXPECT_EQ(d.hall_filter, 1);
    EXPECT_EQ(d.max_brightness, 50);
    EXPECT_EQ(d.led_color, (brinvex::Rgb{255, 255, 255}));
    EXPECT_TRUE(d.socd_key_pairs.empty());
}

}  // namespace
}  // namespace tamsel::config
