/*
 * Checks the conversions between the interface configuration and the device record, the built-in
 * defaults and the JSON form of the configuration. Most tests start from the default record, turn
 * it into the interface form, change a few values and convert back. Bindings and SOCD counts that
 * the device could hold but the interface cannot express are built directly in the raw record. The
 * JSON test edits a valid text one way at a time and compares the error.
 */
#include "brinvexv3/src/conversions.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/key_codecs.hpp"

namespace brinvexv3::config {
namespace {

using brinvex::KeyCode;
using brinvex::KeyValue;
using brinvex::SOCDKeyPairs;

// Uses a different key, layer and binding kind each time, so that swapped indices or a wrong block
// size would show.
TEST(V3Conversions, BindingTableLayout) {
    Layer layer{};
    layer[5][2] = KeyValue::mouse(77);
    layer[0][0] = KeyValue::keyboard(KeyCode::Z);
    layer[6][1] = KeyValue::custom(9);
    const auto km = layer_to_raw(layer);
    // Key 5 on layer 2: tag at 14 * 2 + 5 = 33, code at 33 + 7 = 40.
    EXPECT_EQ(km[33], 3);
    EXPECT_EQ(km[40], 77);
    EXPECT_EQ(km[0], 1);
    EXPECT_EQ(km[7], 0x1D);
    EXPECT_EQ(km[14 + 6], 2);
    EXPECT_EQ(km[14 + 7 + 6], 9);
    // Three bindings fill a tag and a code each; the other 36 entries must be zero, which is how
    // an unbound key is stored.
    EXPECT_EQ(std::count(km.begin(), km.end(), 0), 42 - 6);
    EXPECT_EQ(layer_from_raw(km), layer);
}

// Unknown values from the device are replaced and never reported as errors. A known tag with an
// unknown code keeps its kind, while an unknown tag loses the whole binding.
TEST(V3Conversions, BindingsFromTheDevice) {
    std::array<std::uint8_t, cbor::kKeymapSize> km{};
    km[1] = 1;
    km[8] = 0xB0;  // no key code
    km[2] = 9;     // no tag
    // The code of key 2, valid in itself, is dropped together with its tag.
    km[9] = 0x04;
    const Layer layer = layer_from_raw(km);
    EXPECT_EQ(layer[1][0], KeyValue::keyboard(KeyCode::None));
    EXPECT_EQ(layer[2][0], KeyValue::none());
}

TEST(V3Conversions, SocdSlots) {
    Device d = device_from_raw(default_raw_device());
    d.socd_key_pairs = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}};
    cbor::Device raw = device_to_raw(d);
    EXPECT_EQ(raw.spc, 5);
    // Slot 4 holds the fifth pair; the sixth and seventh are gone.
    EXPECT_EQ(raw.so[4], (cbor::SOCDPairConfig{9, 10}));
    EXPECT_EQ(device_from_raw(raw).socd_key_pairs.size(), 5u);

    raw.spc = 200;  // more than the record can hold
    EXPECT_EQ(device_from_raw(raw).socd_key_pairs.size(), 5u);
    // Slots 3 and 4 still hold {7, 8} and {9, 10}, but the count hides them.
    raw.spc = 3;
    EXPECT_EQ(device_from_raw(raw).socd_key_pairs,
              (std::vector<SOCDKeyPairs>{{1, 2}, {3, 4}, {5, 6}}));
}

TEST(V3Defaults, InterfaceFormAndRoundTrip) {
    const Device d = device_from_raw(default_raw_device());
    EXPECT_EQ(d.socd_key_pairs, (std::vector<SOCDKeyPairs>{{0, 0}}));
    for (const auto& key : d.keys) EXPECT_EQ(key, (KeyConfig{16, 16, 30, 0, true}));
    EXPECT_EQ(d.layer[3][0], KeyValue::keyboard(KeyCode::V));
    EXPECT_EQ(d.layer[6][0], KeyValue::keyboard(KeyCode::E));
    EXPECT_EQ(d.layer[6][2], KeyValue::none());
    EXPECT_EQ(d.led_color, (brinvex::Rgb{255, 255, 255}));
    // Holds only if the interface form loses nothing of the default record, the SOCD count of 1
    // included.
    EXPECT_EQ(device_to_raw(d), default_raw_device());

    Device edited = d;
    edited.led_color = {0x12, 0x34, 0x56};
    // Five distinct values, so that two exchanged fields cannot cancel out in the round trip.
    edited.keys[2] = {1, 2, 3, 4, false};
    // The colour is packed as red, green and blue from the third byte down, with 0xFF in the top
    // byte.
    EXPECT_EQ(device_to_raw(edited).c, 0xFF123456U);
    EXPECT_EQ(device_from_raw(device_to_raw(edited)), edited);
}

TEST(V3Json, FormAndReadingFailures) {
    const Device d = device_from_raw(default_raw_device());
    const std::string text = brinvex::json::write(d);
    // An unbound key is written with its kind alone and no "c" member; 29 is the code of Z.
    EXPECT_THAT(text, testing::HasSubstr(R"("layer":[[{"t":"Keyboard","c":29},{"t":"None"},{"t":"None"}],)"));
    auto back = brinvex::json::read_value<Device>(nlohmann::json::parse(text));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, d);

    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        const char* error;
    };
    // Each edit breaks one length. Too few and too many elements are worded differently, as the
    // "two layers" and "four layers" cases show.
    const std::vector<Case> cases = {
        {"three keys", [](nlohmann::json& j) { j["keys"].erase(3); }, "invalid length 3, expected an array of size 4"},
        {"six bound keys", [](nlohmann::json& j) { j["layer"].erase(6); }, "invalid length 6, expected an array of size 7"},
        {"two layers", [](nlohmann::json& j) { j["layer"][0].erase(2); }, "invalid length 2, expected an array of size 3"},
        {"four layers", [](nlohmann::json& j) { j["layer"][4].push_back(j["layer"][4][0]); },
         "invalid length 4, expected fewer elements in array"},
        {"nine fields",
         [](nlohmann::json& j) {
             // Rebuilds the object as an array in field order, leaving out socd_key_pairs. A
             // struct given as an array is counted against its ten fields.
             nlohmann::json arr = nlohmann::json::array();
             for (const char* f : {"keys", "layer", "jitters_elimination_time", "high_reportrate", "key_proof",
                                   "auto_calibration", "hall_filter", "max_brightness", "led_color"}) {
                 arr.push_back(j[f]);
             }
             j = arr;
         },
         "invalid length 9, expected struct Device with 10 elements"},
    };
    for (const auto& c : cases) {
        // Parsed anew for each case because the edit changes the value in place.
        nlohmann::json j = nlohmann::json::parse(text);
        c.edit(j);
        auto result = brinvex::json::read_value<Device>(j);
        ASSERT_FALSE(result) << c.name;
        EXPECT_THAT(result.error(), testing::HasSubstr(c.error)) << c.name;
    }
}

}  // namespace
}  // namespace brinvexv3::config
