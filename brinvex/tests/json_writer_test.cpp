/*
 * Pins the exact text that json::write produces for records, vectors, strings and floats, and that
 * json::shortest_text produces for doubles. Values are built in memory and the result is compared
 * whole, or by its start or end, so field order, missing spaces and number format are all part of
 * the contract. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "brinvex/src/json/device_path_codec.hpp"
#include "brinvex/src/json/float_text.hpp"
#include "brinvex/src/json/json.hpp"
#include "brinvex/src/records.hpp"

namespace brinvex {
namespace {

TEST(JsonWriter, RecordsAreCompactObjectsInDeclarationOrder) {
    EXPECT_EQ(json::write(Rgb{255, 0, 16}), R"({"red":255,"green":0,"blue":16})");
    EXPECT_EQ(json::write(SOCDKeyPairs{1, 3}), R"({"key1":1,"key2":3})");
    // An optional field stays in the object when it is empty: nullopt becomes null, which keeps it
    // distinct from false in the next case.
    EXPECT_EQ(json::write(DeviceStatus{true, std::nullopt, true, true}),
              R"({"key":true,"light":null,"hall":true,"enabled":true})");
    EXPECT_EQ(json::write(DeviceStatus{false, false, false, true}),
              R"({"key":false,"light":false,"hall":false,"enabled":true})");
    EXPECT_EQ(json::write(HallRange{1, 65535, 3}), R"({"adc_min":1,"adc_max":65535,"hall_middle":3})");
    EXPECT_EQ(json::write(KeyDebugRecord{1000, 2000, 100.5F, 1}),
              R"({"adc_value":1000,"linear_value":2000,"press_percentage":100.5,"key_state":1})");
    EXPECT_EQ(json::write(std::vector<Rgb>{}), "[]");
}

TEST(JsonWriter, DeviceInfoWritesPathAsByteValuesAndAbsentSerialAsNull) {
    // The path is written byte by byte, not as text, so the two-byte UTF-8 character at its end
    // appears as 195 and 169.
    const DeviceInfoSerdi info{DevicePath{"/d\xC3\xA9"}, 0x5D3E, 0xFB01, 2, "Tamsel", "0.1.2", std::nullopt};
    EXPECT_EQ(json::write(info),
              R"({"path":[47,100,195,169],"vendor_id":23870,"product_id":64257,"interface_number":2,)"
              R"("device_name":"Tamsel","firmware_version":"0.1.2","serial_number":null})");
    EXPECT_EQ(json::write(DevicePath{}), "[]");
    DeviceInfoSerdi with_serial = info;
    with_serial.serial_number = "A1";
    EXPECT_TRUE(json::write(with_serial).ends_with(R"("serial_number":"A1"})"));
}

TEST(JsonWriter, LiveValueShapes) {
    DebugValue3k three{};
    three.btn = 1;
    EXPECT_EQ(json::write(three),
              R"({"key":[{"adc_value":0,"linear_value":0,"press_percentage":0.0,"key_state":0},)"
              R"({"adc_value":0,"linear_value":0,"press_percentage":0.0,"key_state":0},)"
              R"({"adc_value":0,"linear_value":0,"press_percentage":0.0,"key_state":0}],"btn":1})");
    DebugValue21se plus{};
    plus.btns = {0, 1, 2};
    EXPECT_TRUE(json::write(plus).starts_with(R"({"keys":[{"adc_value":0,)"));
    EXPECT_TRUE(json::write(plus).ends_with(R"(],"btns":[0,1,2]})"));
}

TEST(JsonWriter, StringEscapes) {
    EXPECT_EQ(json::write(std::string("a\"b\\c\b\t\n\f\r\x01\x1f\x7f\xC3\xA9/")),
              "\"a\\\"b\\\\c\\b\\t\\n\\f\\r\\u0001\\u001f\x7f\xC3\xA9/\"");
}

TEST(JsonWriter, FloatsAreShortestWithDecimalPointAndNonFiniteAsNull) {
    // Digits stop once the text identifies the float, so one third ends at 0.33333334. Small
    // values stay in plain notation down to 1e-6 and use an exponent at 1e-7. JSON has no NaN or
    // infinity, hence null.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0F, "0.0"},
        {-0.0F, "-0.0"},
        {200.0F, "200.0"},
        {100.5F, "100.5"},
        {0.1F, "0.1"},
        {1.0F / 3.0F, "0.33333334"},
        {16777216.0F, "16777216.0"},
        {123456.7F, "123456.7"},
        {1e-5F, "0.00001"},
        {1e-6F, "0.000001"},
        {1e-7F, "1e-7"},
        {1.5e-7F, "1.5e-7"},
        {1e13F, "1e13"},
        {3.4028235e38F, "3.4028235e38"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
        {-std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& [value, expected] : cases) {
        // Comparing text rather than numbers also catches a lost sign on -0.0, which equals 0.0
        // numerically.
        EXPECT_EQ(json::write(value), expected) << expected;
    }
}

TEST(JsonWriter, ShortestTextOfDoubles) {
    // The switch to an exponent differs from the float cases above: 0.000001 gives 1e-6 here but
    // 0.000001 there. At the large end, 1e15 is still plain and 1e16 is not.
    const std::vector<std::pair<double, std::string>> cases = {
        {1.0, "1.0"}, {100.0, "100.0"}, {0.5, "0.5"}, {1e15, "1000000000000000.0"}, {1e16, "1e16"},
        {0.0001, "0.0001"}, {0.00001, "0.00001"}, {0.000001, "1e-6"}, {1.5e300, "1.5e300"}, {-2.25, "-2.25"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(json::shortest_text(value), expected) << expected;
    }
}

}  // namespace
}  // namespace brinvex
