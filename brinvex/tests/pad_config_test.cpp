/*
 * Checks the JSON form of the configuration types that the pads share: which lighting modes a
 * family accepts, how a Hall-effect key and a four-field light are written, and the exact wording
 * of the faults. Reading goes through read_argument_text, which parses the text into a tree and
 * hands that to json::read_value. Expected texts are compared in full where wording and field
 * order matter.
 */
#include "brinvex/src/pad/config_types.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brinvex/src/json/json.hpp"

namespace brinvex::pad {
namespace {

using KeyConfig = HallKey<KeyConfigName>;

// The parser throws on malformed JSON, so a case has to be valid JSON. What comes back as the
// error string is a mismatch between the parsed value and T.
template <class T>
Result<T, std::string> read_argument_text(const char* text) {
    return json::read_value<T>(nlohmann::json::parse(text));
}

TEST(PadLightingMode, FamilySetsAndRefusalText) {
    EXPECT_EQ(LightingMode<3>::try_from_u8(4).error(), "invalid value: 4, expected one of: 0, 1, 2, 3");
    // The template argument is the highest mode and not the number of modes: LightingMode<10>
    // lists eleven values and refuses 11, the first one past its range.
    EXPECT_EQ(LightingMode<10>::try_from_u8(11).error(),
              "invalid value: 11, expected one of: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10");
    EXPECT_EQ(LightingMode<11>::try_from_u8(12).error(),
              "invalid value: 12, expected one of: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11");
    for (std::uint8_t v : {0, 1, 2, 3}) {
        EXPECT_EQ(LightingMode<3>::try_from_u8(v)->value(), v);
    }
    EXPECT_EQ(LightingMode<11>::try_from_u8(11)->value(), 11);
    constexpr LightingMode<3> solid = LightingModeName::Solid;
    // The conversion from a mode name works in a constant expression. Solid is 3, the last value
    // that LightingMode<3> holds.
    static_assert(solid.value() == 3);
}

TEST(PadLightingMode, JsonReadsAByteFirst) {
    EXPECT_EQ(read_argument_text<LightingMode<3>>("2")->value(), 2);
    EXPECT_EQ(read_argument_text<LightingMode<3>>("4").error(), "invalid value: 4, expected one of: 0, 1, 2, 3");
    // 256 does not fit a byte, so reading fails before the mode check: the error quotes the number
    // but lists no accepted modes. The 4 above fits a byte and therefore gets the list.
    const auto wide = read_argument_text<LightingMode<11>>("256");
    ASSERT_FALSE(wide);
    EXPECT_THAT(wide.error(), ::testing::HasSubstr("256"));
    EXPECT_THAT(wide.error(), ::testing::Not(::testing::HasSubstr("expected one of")));
    EXPECT_EQ(json::write(LightingMode<11>(LightingModeName::SpeedLightMode)), "11");
}

TEST(PadKeyConfig, JsonFieldsAndFaults) {
    // Two codes are given for six slots and the others become 0. JSON keeps the order given, 4 and
    // then 224, whereas codes_to_raw would put the modifier first.
    const KeyConfig key{10, 20, 30, {KeyCode::A, KeyCode::LCtrl}};
    EXPECT_EQ(json::write(key),
              R"({"press_percentage":10,"release_percentage":20,"dead_zone":30,"key_data":[4,224,0,0,0,0]})");
    EXPECT_EQ(read_argument_text<KeyConfig>(json::write(key).c_str()), key);

    struct Case {
        const char* name;
        const char* text;
        const char* error;  // nullptr: reads
    };
    // Unknown keys are passed over, but a missing field is a fault, and key_data needs exactly six
    // codes. An array stands for the fields by position, so [1,2,3] is refused for its length.
    for (const auto& c : {
             Case{"extra key", R"({"press_percentage":1,"release_percentage":2,"dead_zone":3,"key_data":[0,0,0,0,0,0],"x":9})",
                  nullptr},
             Case{"no dead_zone", R"({"press_percentage":1,"release_percentage":2,"key_data":[0,0,0,0,0,0]})",
                  "missing field `dead_zone`"},
             Case{"five codes", R"({"press_percentage":1,"release_percentage":2,"dead_zone":3,"key_data":[0,0,0,0,0]})",
                  "invalid length 5, expected an array of length 6"},
             Case{"seven codes",
                  R"({"press_percentage":1,"release_percentage":2,"dead_zone":3,"key_data":[0,0,0,0,0,0,0]})", ""},
             Case{"code 0xA5", R"({"press_percentage":1,"release_percentage":2,"dead_zone":3,"key_data":[165,0,0,0,0,0]})",
                  ""},
             Case{"array of three", R"([1,2,3])", "invalid length 3, expected struct KeyConfig with 4 elements"},
         }) {
        const auto read = read_argument_text<KeyConfig>(c.text);
        if (c.error == nullptr) {
            EXPECT_TRUE(read) << c.name;
        } else {
            // Leaves the test when a read succeeds unexpectedly, because read.error() below needs
            // a failed result.
            ASSERT_FALSE(read) << c.name;
            // A text that starts with its terminator asks for a failure without comparing the
            // wording.
            if (*c.error != '\0') {
                EXPECT_EQ(read.error(), c.error) << c.name;
            }
        }
    }
    // A repeated key keeps its last value.
    const auto twice = read_argument_text<KeyConfig>(
        R"({"press_percentage":1,"release_percentage":2,"dead_zone":3,"dead_zone":7,"key_data":[0,0,0,0,0,0]})");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->dead_zone, 7);
    // The struct name in the fault follows the name type given to HallKey, so the same template
    // reports as KeyConfig or as HallKeyConfig.
    EXPECT_EQ(read_argument_text<HallKey<HallKeyConfigName>>("[1]").error(),
              "invalid length 1, expected struct HallKeyConfig with 4 elements");
}

TEST(PadFourFieldLight, JsonForm) {
    using Light = FourFieldLight<LightingMode<3>>;
    const Light light{{Rgb{1, 2, 3}, Rgb{}, Rgb{255, 255, 255}}, LightingModeName::Calibration, 7, 65535};
    const std::string text = json::write(light);
    EXPECT_EQ(text, R"({"led_colors":[{"red":1,"green":2,"blue":3},{"red":0,"green":0,"blue":0},)"
                    R"({"red":255,"green":255,"blue":255}],"lighting_mode":1,"max_brightness":7,"sleep_time":65535})");
    EXPECT_EQ(read_argument_text<Light>(text.c_str()), light);
    // The outer array holds the colours and a mode, two of the four positional fields, so the
    // length reported is 2.
    EXPECT_EQ(read_argument_text<Light>("[[[1,2,3],[1,2,3],[1,2,3]],1]").error(),
              "invalid length 2, expected struct Light with 4 elements");
}

}  // namespace
}  // namespace brinvex::pad
