/*
 * Checks the JSON form of the keyboard configuration: exact text and field order when writing,
 * accepted shapes and error messages when reading. The device tests convert the default raw
 * record, write it as text and parse that again, then read it back directly or after editing the
 * parsed tree. Expected errors are matched as fragments of the message.
 */
#include "tamsel/src/config.hpp"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "tamsel/src/conversions.hpp"

namespace tamsel::config {
namespace {

using brinvex::json::read_value;
using brinvex::json::write;

TEST(KeyboardJson, KeyConfigForm) {
    EXPECT_EQ(write(KeyConfig{16, 16, 30, 0, true}),
              R"({"press_percentage":16,"release_percentage":16,"dead_zone":30,"release_dead_zone":0,"rt_enabled":true})");
    // A record may also come as an array, with its values in the order in which the fields are
    // written.
    auto from_array = read_value<KeyConfig>(nlohmann::json::parse("[1,2,3,4,false]"));
    ASSERT_TRUE(from_array) << from_array.error();
    EXPECT_EQ(*from_array, (KeyConfig{1, 2, 3, 4, false}));
}

TEST(KeyboardJson, DeviceRoundTripAndFieldOrder) {
    Device d = device_from_raw(default_raw_device());
    // The defaults contain no pairs, so one is added to show how a pair is written.
    d.socd_key_pairs = {{1, 2}};
    const std::string text = write(d);
    EXPECT_THAT(text, testing::StartsWith(R"({"keys":[{"press_percentage":16,)"));
    // Key 0 is bound to Escape, whose code 0x29 appears in decimal as 41.
    EXPECT_THAT(text, testing::HasSubstr(R"("normal_layer":[{"t":"Keyboard","c":41},)"));
    EXPECT_THAT(text, testing::HasSubstr(
                          R"("jitters_elimination_time":120,"high_reportrate":true,"key_proof":true,"auto_calibration":true,"hall_filter":1,"max_brightness":50,"led_color":{"red":255,"green":255,"blue":255},"socd_key_pairs":[{"key1":1,"key2":2}]})"));
    auto back = read_value<Device>(nlohmann::json::parse(text));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, d);
}

TEST(KeyboardJson, ReadingFailures) {
    // Starting from text that reads correctly ties each failure to its single edit.
    const nlohmann::json good = nlohmann::json::parse(write(device_from_raw(default_raw_device())));
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"63 keys", [](nlohmann::json& j) { j["keys"].erase(63); }, "invalid length 63, expected an array of size 64"},
        {"63 Fn bindings", [](nlohmann::json& j) { j["fn_layer"].erase(0); },
         "invalid length 63, expected an array of size 64"},
        {"65 normal bindings", [](nlohmann::json& j) { j["normal_layer"].push_back(j["normal_layer"][0]); },
         "invalid length 65, expected fewer elements in array"},
        {"press travel out of range", [](nlohmann::json& j) { j["keys"][9]["press_percentage"] = 256; }, "u8"},
        {"key record of 4 elements", [](nlohmann::json& j) { j["keys"][0] = {1, 2, 3, 4}; },
         "invalid length 4, expected struct KeyConfig with 5 elements"},
        {"missing field", [](nlohmann::json& j) { j.erase("hall_filter"); }, "missing field `hall_filter`"},
        {"u8 out of range", [](nlohmann::json& j) { j["max_brightness"] = 256; }, "u8"},
        {"u16 out of range", [](nlohmann::json& j) { j["jitters_elimination_time"] = 65536; }, "u16"},
        {"record as a short array",
         [](nlohmann::json& j) {
             // Collected in a separate array because the values are still being read from j, which
             // is replaced afterwards.
             nlohmann::json arr = nlohmann::json::array();
             for (const char* f : {"keys", "normal_layer", "fn_layer"}) arr.push_back(j[f]);
             j = arr;
         },
         "invalid length 3, expected struct Device with 11 elements"},
    };
    for (const auto& c : cases) {
        // A new copy per case keeps one edit from leaking into the next.
        nlohmann::json j = good;
        c.edit(j);
        auto result = read_value<Device>(j);
        ASSERT_FALSE(result) << c.name;
        EXPECT_THAT(result.error(), testing::HasSubstr(c.error)) << c.name;
    }
}

TEST(KeyboardJson, AcceptedVariants) {
    nlohmann::json j = nlohmann::json::parse(write(device_from_raw(default_raw_device())));
    // The braces build a JSON array, so the colour is given by position: red, green, blue.
    j["led_color"] = {1, 2, 3};
    j["unknown"] = "skipped";
    j["keys"][4]["unknown"] = {1, 2};
    // Six pairs, in both shapes. Reading JSON sets no limit at the device's five slots;
    // device_to_raw cuts the list.
    j["socd_key_pairs"] = nlohmann::json::parse(R"([[1,2],{"key1":3,"key2":4},[5,6],[7,8],[9,10],[11,12]])");
    auto result = read_value<Device>(j);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->led_color, (brinvex::Rgb{1, 2, 3}));
    EXPECT_EQ(result->socd_key_pairs.size(), 6u);
    // The unknown member added to key 4 leaves its known fields untouched.
    EXPECT_EQ(result->keys[4], (KeyConfig{16, 16, 30, 0, true}));

    // nlohmann::json keeps object members sorted by name, so blue comes before red here and the
    // reader has to match names, not positions.
    j["led_color"] = nlohmann::json::parse(R"({"blue":3,"unknown":[],"green":2,"red":1})");
    j["socd_key_pairs"] = nlohmann::json::array();
    auto object_colour = read_value<Device>(j);
    ASSERT_TRUE(object_colour) << object_colour.error();
    EXPECT_EQ(object_colour->led_color, (brinvex::Rgb{1, 2, 3}));
    EXPECT_TRUE(object_colour->socd_key_pairs.empty());
}

}  // namespace
}  // namespace tamsel::config
