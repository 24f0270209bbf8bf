/*
 * Checks how JSON becomes records through two routes: `read_value` takes a value that nlohmann has
 * already parsed, called an argument here, and `read_text` reads the text itself. Both return the
 * record or an error text, and the tests compare these texts word for word. The routes differ in
 * order, since an argument is read by key name and a text as written, so with several faults they
 * can report different ones. They also differ on repeated keys and on what follows a value. Later
 * tests write records out and read them back, and cover device paths, command arguments and
 * floats.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "brinvex/src/json/device_path_codec.hpp"
#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "brinvex/src/records.hpp"

namespace brinvex {
namespace {

using Json = nlohmann::json;

// A record holding one field of each value kind the reader knows.
struct Sample {
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t i32 = 0;
    bool flag = false;
    std::string text;
    // An absent key and null both leave this empty; the other members must be present.
    std::optional<std::uint8_t> maybe;
    std::vector<Rgb> list;
    // This array and `board` fail with different wording, "an array of length 2" here and "an
    // array of size 2" there, because only `board` is declared with `array_size_wording`.
    std::array<KeyCode, 2> small{};
    std::array<std::array<std::uint8_t, 2>, 2> board{};

    static constexpr std::string_view type_name = "Sample";
    // This order matters beyond writing: the array form of a record is matched to it position by
    // position.
    static constexpr auto fields = std::make_tuple(
        field("u16", &Sample::u16), field("u32", &Sample::u32), field("i32", &Sample::i32),
        field("flag", &Sample::flag), field("text", &Sample::text), field("maybe", &Sample::maybe),
        field("list", &Sample::list), field("small", &Sample::small),
        field("board", &Sample::board, array_size_wording));
    bool operator==(const Sample&) const = default;
};

// A valid Sample object with one field replaced by `value` (or left out when `value` is empty).
std::string sample_with(const std::string& name, const std::string& value) {
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"u16", "1"},       {"u32", "2"},      {"i32", "-3"},       {"flag", "true"},       {"text", "\"t\""},
        {"maybe", "null"}, {"list", "[]"}, {"small", "[4,5]"}, {"board", "[[1,2],[3,4]]"}};
    std::string out = "{";
    for (const auto& [key, original] : fields) {
        // A `name` that matches no field yields the unchanged, valid object.
        const auto& v = key == name ? value : original;
        // Leaving the field out is how the tests produce an absent key. Null has to be passed as
        // the text "null".
        if (v.empty()) {
            continue;
        }
        // `out` starts as a single brace, so a length above 1 means that a field is already there
        // and a comma is due. Testing the index instead would go wrong when the first field is
        // left out.
        out += (out.size() > 1 ? "," : "") + ("\"" + key + "\":" + v);
    }
    return out + "}";
}

struct ErrorCase {
    std::string input;
    std::string expected;
};

// The input must be valid JSON, since nlohmann's parser throws on anything else before the reader
// runs. Repeated keys are already merged at this point.
template <class T>
std::string argument_error(const std::string& input) {
    const auto result = json::read_value<T>(Json::parse(input));
    // The marker "<read>" stands for success, so one string comparison covers both outcomes.
    return result ? std::string("<read>") : result.error();
}

// Skips the separate parse, so faults of the text itself, such as a repeated key or trailing
// characters, reach the reader and come back as error texts.
template <class T>
std::string text_error(const std::string& input) {
    const auto result = json::read_text<T>(input);
    return result ? std::string("<read>") : result.error();
}

TEST(JsonReader, RgbReadsFromObjectAndArrayInBothSources) {
    // Unknown keys are ignored whatever they hold, even a nested object. In the array form the
    // position decides the field, so [1,2,3] is red, green, blue.
    for (const std::string input : {R"({"blue":3,"green":2,"red":1})", "[1,2,3]", R"({"red":1,"green":2,"blue":3,"alpha":9})",
                                    R"({"alpha":{"x":[1,{}]},"red":1,"green":2,"blue":3})"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(json::read_value<Rgb>(Json::parse(input)), (Rgb{1, 2, 3}));
        EXPECT_EQ(json::read_text<Rgb>(input), (Rgb{1, 2, 3}));
    }
}

TEST(JsonReader, RgbArgumentFailures) {
    const std::vector<ErrorCase> cases = {
        {"[1,2]", "invalid length 2, expected struct Rgb with 3 elements"},
        {"[]", "invalid length 0, expected struct Rgb with 3 elements"},
        {"[1,2,3,4]", "invalid length 4, expected fewer elements in array"},
        {"[1,2,\"x\",4]", "invalid type: string \"x\", expected u8"},
        {R"({"red":1,"green":2})", "missing field `blue`"},
        {R"({})", "missing field `red`"},
        {R"({"red":256,"green":0,"blue":0})", "invalid value: integer `256`, expected u8"},
        {R"({"red":-1,"green":0,"blue":0})", "invalid value: integer `-1`, expected u8"},
        {R"({"red":1.0,"green":0,"blue":0})", "invalid type: floating point `1.0`, expected u8"},
        {R"({"red":1e2,"green":0,"blue":0})", "invalid type: floating point `100.0`, expected u8"},
        {R"({"red":0.5,"green":0,"blue":0})", "invalid type: floating point `0.5`, expected u8"},
        {R"({"red":1.5e300,"green":0,"blue":0})", "invalid type: floating point `1.5e300`, expected u8"},
        {R"({"red":18446744073709551616,"green":0,"blue":0})",
         "invalid type: floating point `1.8446744073709552e19`, expected u8"},
        {R"({"red":"1","green":0,"blue":0})", "invalid type: string \"1\", expected u8"},
        {R"({"red":"a\"b\\c\n","green":0,"blue":0})", R"(invalid type: string "a\"b\\c\n", expected u8)"},
        {R"({"red":"\u0001\u0085\u200b\ufeffé中","green":0,"blue":0})",
         R"(invalid type: string "\u{1}\u{85}\u{200b}\u{feff}é中", expected u8)"},
        {R"({"red":true,"green":0,"blue":0})", "invalid type: boolean `true`, expected u8"},
        {R"({"red":null,"green":0,"blue":0})", "invalid type: null, expected u8"},
        {R"({"red":[1],"green":0,"blue":0})", "invalid type: sequence, expected u8"},
        {R"({"red":{},"green":0,"blue":0})", "invalid type: map, expected u8"},
        // Fields are taken in byte order of their names: blue, green, red.
        {R"({"red":"x","blue":300,"green":0})", "invalid value: integer `300`, expected u8"},
        {R"({"red":[],"green":{},"blue":0})", "invalid type: map, expected u8"},
        // A bad value is found before an absent field is reported.
        {R"({"green":300})", "invalid value: integer `300`, expected u8"},
        {"5", "invalid type: integer `5`, expected struct Rgb"},
        {"-5", "invalid type: integer `-5`, expected struct Rgb"},
        {"\"x\"", "invalid type: string \"x\", expected struct Rgb"},
        {"null", "invalid type: null, expected struct Rgb"},
        {"false", "invalid type: boolean `false`, expected struct Rgb"},
        {"2.5", "invalid type: floating point `2.5`, expected struct Rgb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(argument_error<Rgb>(c.input), c.expected) << c.input;
    }
}

TEST(JsonReader, RepeatedKeyKeepsLastValueInArgumentAndFailsInText) {
    const std::string input = R"({"red":1,"green":2,"blue":3,"red":5})";
    // The parser keeps the last of the repeated values, so the reader sees red as 5 and cannot
    // notice the repetition.
    EXPECT_EQ(json::read_value<Rgb>(Json::parse(input)), (Rgb{5, 2, 3}));
    // Read as text, the second `red` is seen and refused, even though its value would be valid.
    EXPECT_EQ(text_error<Rgb>(input), "duplicate field `red`");
    // A repeated key that names no field is passed over.
    EXPECT_EQ(json::read_text<Rgb>(R"({"x":1,"red":1,"x":2,"green":2,"blue":3})"), (Rgb{1, 2, 3}));
}

TEST(JsonReader, TextFailures) {
    // The repetition is noticed when the key comes up again, before its value is read. So a bad
    // first value is reported as such, while a bad second value yields the duplicate error. A
    // surplus array element is called "trailing characters" here, where the argument route asks
    // for fewer elements.
    const std::vector<ErrorCase> cases = {
        // Read in text order: the first bad field of the text is reported.
        {R"({"red":"x","blue":300,"green":0})", "invalid type: string \"x\", expected u8"},
        {R"({"red":"x","red":1,"green":0,"blue":0})", "invalid type: string \"x\", expected u8"},
        {R"({"red":1,"red":"x","green":0,"blue":0})", "duplicate field `red`"},
        {R"({"red":1,"green":2})", "missing field `blue`"},
        {"[1,2]", "invalid length 2, expected struct Rgb with 3 elements"},
        {"[1,2,3,4]", "trailing characters"},
        {"\xEF\xBB\xBF[1,2,3]", "expected value at line 1 column 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_error<Rgb>(c.input), c.expected) << c.input;
    }
}

TEST(JsonReader, TextMustBeOneValueWithBlanksAround) {
    // Space, tab, carriage return and line feed are allowed on both sides of the value.
    EXPECT_TRUE(json::read_text<Rgb>(" \t\r\n[1,2,3]\n"));
    // In turn: a second value, stray letters, empty input, a missing bracket, a comment and a
    // comma before the closing bracket.
    for (const std::string input : {"[1,2,3] [1,2,3]", "[1,2,3] x", "", "[1,2,3", "// c\n[1,2,3]", "[1,2,3,]"}) {
        EXPECT_FALSE(json::read_text<Rgb>(input)) << input;
    }
}

TEST(JsonReader, ZeroByteIsNoEndOfText) {
    using namespace std::string_literals;
    // The `s` suffix keeps the zero bytes. As plain literals these inputs would be cut at the
    // zero, and the first two would turn into a valid [1,2,3].
    const std::vector<ErrorCase> cases = {
        {"[1,2,3]\0"s, "trailing characters"},
        {"[1,2,3]\0[4,5,6]"s, "trailing characters"},
        {"[1,2,3] \0 x"s, "trailing characters"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_error<Rgb>(c.input), c.expected) << c.input.size();
    }
    // A zero byte is also refused before the value, between elements and inside a string.
    for (const auto& input : {"\0[1,2,3]"s, "[1,2\0,3]"s, "[1,2,\"\0\"]"s}) {
        EXPECT_FALSE(json::read_text<Rgb>(input)) << input.size();
    }
}

TEST(JsonReader, DeeplyNestedUnknownValueIsPassedOver) {
    // Deep enough that skipping the value with one function call per level would risk running out
    // of stack. Both routes have to pass over it without such recursion.
    const std::size_t depth = 100000;
    const std::string input =
        R"({"x":)" + std::string(depth, '[') + std::string(depth, ']') + R"(,"red":1,"green":2,"blue":3})";
    EXPECT_EQ(json::read_text<Rgb>(input), (Rgb{1, 2, 3}));
    EXPECT_EQ(json::read_value<Rgb>(Json::parse(input)), (Rgb{1, 2, 3}));
}

// Records inside records, declared out of name order so that the two sources read them in
// different orders: an argument by name (a, b, c), a text as written.
struct Leaf {
    // Declared before `m`, though the name sorts after it. An array gives z first and then m.
    std::uint8_t z = 0;
    std::optional<std::uint8_t> m;

    static constexpr std::string_view type_name = "Leaf";
    static constexpr auto fields = std::make_tuple(field("z", &Leaf::z), field("m", &Leaf::m));
};

struct Tree {
    Rgb b;
    Leaf a;
    std::optional<Leaf> c;

    static constexpr std::string_view type_name = "Tree";
    static constexpr auto fields = std::make_tuple(field("b", &Tree::b), field("a", &Tree::a), field("c", &Tree::c));
};

TEST(JsonReader, NestedRecordsReportTheFirstFailureOfEachSource) {
    // One input with the result expected from each route: `argument` from the parsed value, `text`
    // from the text as written.
    struct Case {
        std::string input;
        std::string argument;
        std::string text;
    };
    const std::string u8_300 = "invalid value: integer `300`, expected u8";
    const std::string u8_x = "invalid type: string \"x\", expected u8";
    // In the first case the argument route reads `a` before `b` and meets "x", while the text
    // route meets 300 in `b` first. In the second the argument finds `a` sound and then reads blue
    // before red within `b`. In the third a bad value in `c` hides the missing `a`, because absent
    // fields are reported only after the present ones have been read.
    const std::vector<Case> cases = {
        {R"({"b":{"red":300},"a":{"z":"x"}})", u8_x, u8_300},
        {R"({"b":{"red":"x","blue":300},"a":[1,null]})", u8_300, u8_x},
        {R"({"c":{"z":300},"b":[1,2,3]})", u8_300, u8_300},
        {R"({"b":[1,2,3],"a":{}})", "missing field `z`", "missing field `z`"},
        {R"({"b":[1,2,3]})", "missing field `a`", "missing field `a`"},
        {R"({"b":[1,2,3],"a":{"z":1,"z":2}})", "<read>", "duplicate field `z`"},
        {R"({"b":[1,2,3],"a":{"z":1,"m":null,"m":2}})", "<read>", "duplicate field `m`"},
        {R"({"b":[1,2,3],"a":[1,null],"c":null})", "<read>", "<read>"},
        {R"([[1,2,3],[1,null],null])", "<read>", "<read>"},
        {R"([[1,2,3],{"z":1},{"z":2,"m":3}])", "<read>", "<read>"},
        // In the array form an optional field still needs its element.
        {R"([[1,2,3],[1]])", "invalid length 1, expected struct Leaf with 2 elements",
         "invalid length 1, expected struct Leaf with 2 elements"},
        {R"([[1,2,3],[1,null]])", "invalid length 2, expected struct Tree with 3 elements",
         "invalid length 2, expected struct Tree with 3 elements"},
        {R"([[1,2,3],[1,null],[1]])", "invalid length 1, expected struct Leaf with 2 elements",
         "invalid length 1, expected struct Leaf with 2 elements"},
        {R"([[1,2,3],[1,null,5],null])", "invalid length 3, expected fewer elements in array", "trailing characters"},
        {R"([[1,2],[1,"x"]])", "invalid length 2, expected struct Rgb with 3 elements",
         "invalid length 2, expected struct Rgb with 3 elements"},
        {R"([[1,2,3],[1,"x"],null,9])", u8_x, u8_x},
        {R"([[1,2,3],[1,null],5])", "invalid type: integer `5`, expected struct Leaf",
         "invalid type: integer `5`, expected struct Leaf"},
    };
    for (const auto& c : cases) {
        // Each input goes through both routes, so a case also records where the two agree.
        EXPECT_EQ(argument_error<Tree>(c.input), c.argument) << c.input;
        EXPECT_EQ(text_error<Tree>(c.input), c.text) << c.input;
    }
}

TEST(JsonReader, ValueKindsAndTheirExpectations) {
    // Each entry holds the text put in place of one field, the expected beginning of the error,
    // and the name of that field. The limits are passed by exactly one: 65536 for u16, 2147483648
    // and -2147483649 for i32. An empty text drops the field, which gives the missing `board` in
    // the last entry.
    const std::vector<std::pair<ErrorCase, std::string>> cases = {
        {{"65536", "invalid value: integer `65536`, expected u16"}, "u16"},
        {{"4294967296", "invalid value: integer `4294967296`, expected u32"}, "u32"},
        {{"2147483648", "invalid value: integer `2147483648`, expected i32"}, "i32"},
        {{"-2147483649", "invalid value: integer `-2147483649`, expected i32"}, "i32"},
        {{"1", "invalid type: integer `1`, expected a boolean"}, "flag"},
        {{"\"true\"", "invalid type: string \"true\", expected a boolean"}, "flag"},
        {{"5", "invalid type: integer `5`, expected a string"}, "text"},
        {{"null", "invalid type: null, expected a string"}, "text"},
        {{"256", "invalid value: integer `256`, expected u8"}, "maybe"},
        {{"{}", "invalid type: map, expected a sequence"}, "list"},
        {{"[[1,2]]", "invalid length 2, expected struct Rgb with 3 elements"}, "list"},
        {{"[4]", "invalid length 1, expected an array of length 2"}, "small"},
        {{"4", "invalid type: integer `4`, expected an array of length 2"}, "small"},
        {{"[4,5,6]", "invalid length 3, expected fewer elements in array"}, "small"},
        {{"[4,165]", std::string("invalid value: 165, expected one of: ") + "0, 1, 2"}, "small"},
        {{"[[1,2],[3]]", "invalid length 1, expected an array of size 2"}, "board"},
        {{"[[1,2]]", "invalid length 1, expected an array of size 2"}, "board"},
        {{"{}", "invalid type: map, expected an array of size 2"}, "board"},
        {{"", "missing field `board`"}, "board"},
    };
    for (const auto& [c, name] : cases) {
        const auto error = argument_error<Sample>(sample_with(name, c.input));
        // Only the beginning is compared, because the error for an unknown key code goes on to
        // list further accepted values after "0, 1, 2". An error shorter than expected still
        // fails.
        EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << name << " = " << c.input;
    }
}

TEST(JsonReader, OptionalFieldMayBeAbsentOrNull) {
    // Absent and null give the same empty member, and 7 shows that a real value is not lost.
    EXPECT_EQ(json::read_value<Sample>(Json::parse(sample_with("maybe", ""))).value().maybe, std::nullopt);
    EXPECT_EQ(json::read_value<Sample>(Json::parse(sample_with("maybe", "null"))).value().maybe, std::nullopt);
    EXPECT_EQ(json::read_value<Sample>(Json::parse(sample_with("maybe", "7"))).value().maybe, 7);
    // The smallest i32 is still accepted; one less is refused in the test above.
    const auto limits = json::read_value<Sample>(Json::parse(sample_with("i32", "-2147483648"))).value();
    EXPECT_EQ(limits.i32, INT32_MIN);
}

TEST(JsonReader, WrittenValueReadsBackInBothSources) {
    Sample sample;
    sample.u16 = 65535;
    sample.u32 = 4294967295U;
    sample.i32 = -7;
    sample.flag = true;
    // A quote, a backslash, a line feed, a control character and a letter outside ASCII, so that
    // both the escaping and the plain copying of the writer are exercised.
    sample.text = "q\"\\\n\x01é";
    sample.maybe = 255;
    sample.list = {Rgb{1, 2, 3}, Rgb{4, 5, 6}};
    sample.small = {KeyCode::A, KeyCode::MediaCalc};
    sample.board = {{{1, 2}, {3, 4}}};
    const auto text = json::write(sample);
    // `Sample` compares member by member, so one equality covers each field.
    EXPECT_EQ(json::read_value<Sample>(Json::parse(text)), sample);
    EXPECT_EQ(json::read_text<Sample>(text), sample);
}

// The path is given as its bytes: 47, 100, 101, 118 spell "/dev". `serial_number` is left out on
// purpose, which the tests below build on.
const std::string device_info_text =
    R"({"path":[47,100,101,118],"vendor_id":23870,"product_id":65047,"interface_number":-1,)"
    R"("device_name":"Brinvex","firmware_version":"1.0.2"})";

TEST(JsonReader, DeviceInfoSerdi) {
    // The same ids in hexadecimal: 23870 is 0x5D3E and 65047 is 0xFE17.
    const DeviceInfoSerdi expected{DevicePath{"/dev"}, 0x5D3E, 0xFE17, -1, "Brinvex", "1.0.2", std::nullopt};
    EXPECT_EQ(json::read_value<DeviceInfoSerdi>(Json::parse(device_info_text)), expected);
    auto with_null = Json::parse(device_info_text);
    with_null["serial_number"] = nullptr;
    EXPECT_EQ(json::read_value<DeviceInfoSerdi>(with_null), expected);
    auto with_serial = Json::parse(device_info_text);
    with_serial["serial_number"] = "S1";
    EXPECT_EQ(json::read_value<DeviceInfoSerdi>(with_serial).value().serial_number, "S1");
    auto path_as_text = Json::parse(device_info_text);
    // A path is accepted as a string as well as a list of bytes, and both give the same record.
    path_as_text["path"] = "/dev";
    EXPECT_EQ(json::read_value<DeviceInfoSerdi>(path_as_text), expected);

    // The array form cannot leave out the serial number, so null holds its place. With six
    // elements, as in the next check, the read fails on the length.
    const auto as_array = Json::parse(R"([[47,100,101,118],23870,65047,-1,"Brinvex","1.0.2",null])");
    EXPECT_EQ(json::read_value<DeviceInfoSerdi>(as_array), expected);
    EXPECT_EQ(argument_error<DeviceInfoSerdi>(R"([[47],23870,65047,-1,"Brinvex","1.0.2"])"),
              "invalid length 6, expected struct DeviceInfoSerdi with 7 elements");
}

TEST(JsonReader, DevicePathFailures) {
    // The position in the message counts bytes from zero, so [47,0,1] reports 1 and "ab" followed
    // by a zero byte reports 2. A zero byte is refused in both the list and the string form.
    const std::vector<ErrorCase> cases = {
        {"[47,0,1]", "nul byte found in provided data at position: 1"},
        {"[0]", "nul byte found in provided data at position: 0"},
        {R"("ab\u0000")", "nul byte found in provided data at position: 2"},
        {"[256]", "invalid value: integer `256`, expected u8"},
        {"[1.0]", "invalid type: floating point `1.0`, expected u8"},
        {"5", "invalid type: integer `5`, expected byte array"},
        {"{}", "invalid type: map, expected byte array"},
        {"null", "invalid type: null, expected byte array"},
    };
    for (const auto& c : cases) {
        auto info = Json::parse(device_info_text);
        // Only the path is replaced, so the error must come from it and not from another field.
        info["path"] = Json::parse(c.input);
        const auto result = json::read_value<DeviceInfoSerdi>(info);
        EXPECT_EQ(result ? "<read>" : result.error(), c.expected) << c.input;
    }
}

TEST(JsonReader, ArgumentFailureTexts) {
    // When the argument itself is missing, the message names it twice, once in the common prefix
    // and once in the reason.
    const auto missing = json::read_argument<DeviceInfoSerdi>(Json::parse("{}"), "deviceInfo", "connect_device");
    EXPECT_EQ(missing.error(),
              "invalid args `deviceInfo` for command `connect_device`: "
              "command connect_device missing required key deviceInfo");
    // Here the argument exists but is empty, so the usual field error follows the same prefix and
    // names the first declared field.
    const auto bad = json::read_argument<DeviceInfoSerdi>(Json::parse(R"({"deviceInfo":{}})"), "deviceInfo",
                                                          "connect_device");
    EXPECT_EQ(bad.error(), "invalid args `deviceInfo` for command `connect_device`: missing field `path`");
    // The value is looked up by its key, and other arguments beside it are ignored.
    const auto good = json::read_argument<Rgb>(Json::parse(R"({"other":1,"color":[1,2,3]})"), "color", "set_color");
    EXPECT_EQ(good, (Rgb{1, 2, 3}));
}

TEST(JsonReader, LiveValueShapes) {
    // The array and object forms may be mixed within one list, and the whole number 6 is accepted
    // where a float is expected.
    const auto read = json::read_value<DebugValue21se>(Json::parse(
        R"({"keys":[[1,2,3.5,0],{"adc_value":4,"linear_value":5,"press_percentage":6,"key_state":1},[7,8,9,2]],"btns":[0,1,2]})"));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->keys[0].press_percentage, 3.5F);
    EXPECT_EQ(read->keys[1].press_percentage, 6.0F);
    EXPECT_EQ(read->btns, (std::array<std::uint8_t, 3>{0, 1, 2}));
    EXPECT_EQ(argument_error<KeyDebugRecord>(R"([1,2,"x",0])"), "invalid type: string \"x\", expected f32");
}

TEST(JsonReader, FloatBeyondSinglePrecisionRoundsToNearest) {
    constexpr float max = std::numeric_limits<float>::max();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The values are parsed as doubles and then narrowed. 3.4028235e38 lies just above the largest
    // float but nearer to it than to the next step, so it becomes the maximum.
    // 3.4028235677973366e38 is the halfway point and goes to infinity. 1e-50 is far below the
    // smallest float and becomes zero. C++ leaves a plain cast of a double outside the float range
    // undefined, so these cases need care in the reader.
    const std::vector<std::pair<std::string, float>> cases = {
        {"1e300", inf},        {"-1e300", -inf},         {"3.4028235e38", max},
        {"-3.4028235e38", -max}, {"3.4028235677973366e38", inf}, {"1e-50", 0.0F},
    };
    for (const auto& [text, expected] : cases) {
        // The text is placed third, the position of `press_percentage`, with valid values around
        // it.
        const auto read = json::read_value<KeyDebugRecord>(Json::parse("[1,2," + text + ",0]"));
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(read->press_percentage, expected) << text;
    }
}

}  // namespace
}  // namespace brinvex
