/*
 * Covers KeyValue, a key binding made of a kind and a content byte, in its raw two-byte form and
 * its JSON form with the tag in `t` and the content in `c`. JSON is read in two ways: read_value
 * takes an already parsed nlohmann value, while read_text works on the text itself and so sees key
 * order and repeats. Cases shared by both must agree, and separate tests hold those where the two
 * differ. A successful read is compared by writing the binding out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "brinvex/src/keyvalue.hpp"

namespace brinvex {
namespace {

// Tag names are case-sensitive. The full text is shared because the object form, the array form
// and kind_from_name must all report it identically.
const std::string bad_variant =
    "unknown variant `keyboard`, expected one of `None`, `Keyboard`, `Custom`, `Mouse`, `Media`";

TEST(KeyValue, RawForm) {
    // 0xB0 is no key code, so the content becomes None while the kind stays Keyboard. The binding
    // therefore differs from none(), and its raw form is {1, 0}: the original byte is not kept.
    const auto stray = KeyValue::from_raw(1, 0xB0);
    EXPECT_EQ(stray.kind(), KeyValueKind::Keyboard);
    EXPECT_EQ(stray.key_code(), KeyCode::None);
    EXPECT_NE(stray, KeyValue::none());
    EXPECT_EQ(KeyValue::from_raw(1, 4), KeyValue::keyboard(KeyCode::A));
    EXPECT_EQ(KeyValue::from_raw(2, 5), KeyValue::custom(5));
    EXPECT_EQ(KeyValue::from_raw(3, 200), KeyValue::mouse(200));
    EXPECT_EQ(KeyValue::from_raw(4, 233), KeyValue::media(233));
    // Kind bytes outside 1 to 4 give the empty binding and discard the content, so {0, 7} comes
    // back as {0, 0}.
    EXPECT_EQ(KeyValue::from_raw(5, 9), KeyValue::none());
    EXPECT_EQ(KeyValue::from_raw(0, 7), KeyValue::none());
    EXPECT_EQ(KeyValue::from_raw(0xFF, 7), KeyValue::none());

    EXPECT_EQ(KeyValue::from_raw(0, 7).to_raw(), (RawKeyValue{0, 0}));
    EXPECT_EQ(KeyValue::keyboard(KeyCode::A).to_raw(), (RawKeyValue{1, 4}));
    EXPECT_EQ(KeyValue::media(233).to_raw(), (RawKeyValue{4, 233}));
    EXPECT_EQ(stray.to_raw(), (RawKeyValue{1, 0}));
}

TEST(KeyValue, JsonWriting) {
    EXPECT_EQ(json::write(KeyValue::keyboard(KeyCode::A)), R"({"t":"Keyboard","c":4})");
    EXPECT_EQ(json::write(KeyValue::mouse(1)), R"({"t":"Mouse","c":1})");
    EXPECT_EQ(json::write(KeyValue::custom(2)), R"({"t":"Custom","c":2})");
    EXPECT_EQ(json::write(KeyValue::media(233)), R"({"t":"Media","c":233})");
    EXPECT_EQ(json::write(KeyValue::from_raw(0, 9)), R"({"t":"None"})");
    EXPECT_EQ(json::write(std::vector<KeyValue>{KeyValue::none(), KeyValue::mouse(3)}),
              R"([{"t":"None"},{"t":"Mouse","c":3}])");
}

// One field can serve success and failure because a written binding starts with a brace, which
// none of the expected error texts do.
struct ReadCase {
    std::string input;
    std::string expected;  // error text, or the written form of the binding read
};

// Folds both results into one string. Success is written back as JSON, so the array input
// ["Keyboard",4] is compared in its object form.
std::string outcome(const Result<KeyValue, std::string>& result) {
    return result ? json::write(*result) : result.error();
}

// Both sources give these; in a command argument the keys are sorted first, which these cases
// either do not depend on or already have.
TEST(KeyValue, JsonReadingInBothSources) {
    // The cases fix the order of checks. The tag comes first: a wrong tag is reported even when
    // the content is also bad, and {} misses `t`, not `c`. Keyboard content must then fit a byte
    // before it is checked as a key code, so 256 and 200 fail with different messages. None
    // accepts absent or null content in an object, but the array form needs both elements.
    const std::vector<ReadCase> cases = {
        {R"({"t":"None"})", R"({"t":"None"})"},
        {R"({"c":null,"t":"None"})", R"({"t":"None"})"},
        {R"({"c":0,"t":"None"})", "invalid type: integer `0`, expected unit variant KeyValue::None"},
        {R"({"c":[],"t":"None"})", "invalid type: sequence, expected unit variant KeyValue::None"},
        {R"({"c":4,"t":"Keyboard"})", R"({"t":"Keyboard","c":4})"},
        {R"({"a":1,"c":4,"d":[1],"t":"Keyboard","z":{}})", R"({"t":"Keyboard","c":4})"},
        {R"({"t":"Keyboard"})", "missing field `c`"},
        {R"({"c":4})", "missing field `t`"},
        {R"({})", "missing field `t`"},
        {R"({"x":1})", "missing field `t`"},
        {R"({"c":4,"t":"keyboard"})", bad_variant},
        {R"({"c":"x","t":"keyboard"})", bad_variant},
        {R"({"c":4,"t":1})", "invalid type: integer `1`, expected variant identifier"},
        {R"({"t":null})", "invalid type: null, expected variant identifier"},
        {R"({"c":300,"t":"Mouse"})", "invalid value: integer `300`, expected u8"},
        {R"({"c":-1,"t":"Custom"})", "invalid value: integer `-1`, expected u8"},
        {R"({"c":1.0,"t":"Media"})", "invalid type: floating point `1.0`, expected u8"},
        {R"({"c":250,"t":"Media"})", R"({"t":"Media","c":250})"},
        {R"({"c":250,"t":"Keyboard"})", R"({"t":"Keyboard","c":250})"},
        {R"({"c":200,"t":"Keyboard"})", key_code_error(200)},
        {R"({"c":256,"t":"Keyboard"})", "invalid value: integer `256`, expected u8"},
        {R"({"c":"x","t":"Keyboard"})", "invalid type: string \"x\", expected u8"},
        {R"(["Keyboard",4])", R"({"t":"Keyboard","c":4})"},
        {R"(["None",null])", R"({"t":"None"})"},
        {R"(["None"])", "invalid length 1, expected adjacently tagged enum KeyValue"},
        {R"([])", "invalid length 0, expected adjacently tagged enum KeyValue"},
        {R"(["keyboard"])", bad_variant},
        {R"([1,4])", "invalid type: integer `1`, expected variant identifier"},
        {R"(["Mouse",256])", "invalid value: integer `256`, expected u8"},
        {"5", "invalid type: integer `5`, expected adjacently tagged enum KeyValue"},
        {R"("Keyboard")", "invalid type: string \"Keyboard\", expected adjacently tagged enum KeyValue"},
        {"null", "invalid type: null, expected adjacently tagged enum KeyValue"},
    };
    for (const auto& c : cases) {
        // Parsing first puts the keys in sorted order, so `c` reaches the reader before `t` here
        // whatever the input order.
        EXPECT_EQ(outcome(json::read_value<KeyValue>(nlohmann::json::parse(c.input))), c.expected) << c.input;
        EXPECT_EQ(outcome(json::read_text<KeyValue>(c.input)), c.expected) << c.input;
    }
}

TEST(KeyValue, JsonTextKeyOrderAndRepeats) {
    // Text is read from left to right and the first problem wins: a second `t` is reported before
    // the missing `c` is noticed. Unknown keys are skipped wherever they stand.
    const std::vector<ReadCase> cases = {
        {R"({"t":"Keyboard","c":4})", R"({"t":"Keyboard","c":4})"},
        {R"({"x":0,"t":"Keyboard","y":1,"c":4,"z":2})", R"({"t":"Keyboard","c":4})"},
        {R"({"t":"None","c":0})", "invalid type: integer `0`, expected unit variant KeyValue::None"},
        {R"({"t":"None","x":1})", R"({"t":"None"})"},
        {R"({"t":"keyboard","c":"x"})", bad_variant},
        {R"({"t":"Keyboard","c":"x"})", "invalid type: string \"x\", expected u8"},
        {R"({"t":"Keyboard","t":"Mouse"})", "duplicate field `t`"},
        {R"({"t":"Mouse","t":"Mouse","c":1})", "duplicate field `t`"},
        {R"({"c":1,"c":2,"t":"Mouse"})", "duplicate field `c`"},
        {R"({"t":"Mouse","c":1,"t":"Mouse"})", "duplicate field `t`"},
        {R"({"t":"Mouse","c":1,"c":2})", "duplicate field `c`"},
        {R"({"c":1,"t":"Mouse","c":2})", "duplicate field `c`"},
        {R"({"c":1,"t":"Mouse","t":"Media"})", "duplicate field `t`"},
        // The content is read before a repeat after it is seen.
        {R"({"t":"Mouse","c":300,"c":2})", "invalid value: integer `300`, expected u8"},
        {R"(["Keyboard",4,5])", "trailing characters"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(json::read_text<KeyValue>(c.input)), c.expected) << c.input;
    }
}

TEST(KeyValue, ArgumentRepeatsKeepTheLastValue) {
    // The parser has already dropped the first `c` when the reader runs, so no duplicate can be
    // reported and 5 remains.
    EXPECT_EQ(outcome(json::read_value<KeyValue>(nlohmann::json::parse(R"({"t":"Keyboard","c":4,"c":5})"))),
              R"({"t":"Keyboard","c":5})");
    // An array keeps all its elements through parsing, so the surplus one is reported by length,
    // where the text reader says trailing characters.
    EXPECT_EQ(outcome(json::read_value<KeyValue>(nlohmann::json::parse(R"(["Keyboard",4,5])"))),
              "invalid length 3, expected fewer elements in array");
}

TEST(KeyValue, ReadingStepsForOtherFormats) {
    EXPECT_EQ(KeyValue::kind_from_name("Media"), KeyValueKind::Media);
    // The two halves of reading, tag and then content, can be called separately and must give the
    // same error texts as the JSON path.
    EXPECT_EQ(KeyValue::kind_from_name("keyboard").error(), bad_variant);
    EXPECT_EQ(KeyValue::kind_name(KeyValueKind::Custom), "Custom");
    EXPECT_EQ(KeyValue::from_content(KeyValueKind::Keyboard, 0xA5).error(), key_code_error(0xA5));
    // Custom content is not limited to key codes, so even 255 is accepted.
    EXPECT_EQ(KeyValue::from_content(KeyValueKind::Custom, 255), KeyValue::custom(255));
}

}  // namespace
}  // namespace brinvex
