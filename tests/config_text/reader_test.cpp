// The reader of the raw configuration text, rule by rule: each table holds texts that are accepted
// (with the configuration they read as) and texts that are rejected. Most texts are a family's
// written default with one change.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/config_text/families.hpp"

namespace config_text {
namespace {

using brinvex::KeyCode;
using brinvex::KeyValue;
using brinvex::Rgb;

// One row of a test table: a configuration text and what reading it must give. It is a template
// because each device family has its own Config type, and a table covers one family at a time.
template <class Config>
struct Case {
    // Goes into the failure message. The rows run in one loop, so this is what tells which of them
    // failed.
    std::string name;
    std::string text;
    std::optional<Config> expected;  // nullopt: rejected
};

// Config is deduced from the third argument, so accepting rows name no type.
template <class Config>
Case<Config> accepted(std::string name, std::string text, Config expected) {
    return {std::move(name), std::move(text), std::move(expected)};
}

// No argument carries the Config type here, so each call has to spell it out, as in
// rejected<brinvexv2se::Config>(...).
template <class Config>
Case<Config> rejected(std::string name, std::string text) {
    return {std::move(name), std::move(text), std::nullopt};
}

// Reads each row's text with Config::from_toml and compares the outcome with the row. It uses the
// non-fatal gtest macros, so a failing row does not stop the rows after it.
template <class Config>
void check(const std::vector<Case<Config>>& cases) {
    for (const auto& c : cases) {
        const auto read = Config::from_toml(c.text);
        if (!c.expected) {
            // Just the fact of rejection is checked. The error's wording is not compared, so a row
            // can pass for another reason than its name says; a new rejecting text should
            // therefore hold a single fault.
            EXPECT_FALSE(read) << c.name;
        } else if (!read) {
            // This branch comes before the comparison because *read may be used only once the read
            // is known to have succeeded. The reader's own message is added to the row's name.
            ADD_FAILURE() << c.name << ": " << read.error();
        } else {
            // The comparison is made inside EXPECT_TRUE, so a mismatch prints the row's name and
            // not a dump of two whole configurations.
            EXPECT_TRUE(*read == *c.expected) << c.name;
        }
    }
}

// `text` with the `nth` occurrence (from 0) of `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to, int nth = 0) {
    // The loop below moves on nth times from this first match, so nth = 2 ends at the third
    // occurrence. It stops on npos, because npos + 1 wraps to 0 and would start the search again
    // from the beginning.
    auto at = text.find(from);
    for (int i = 0; i < nth && at != std::string::npos; ++i) {
        at = text.find(from, at + 1);
    }
    // A pattern that is absent must fail the test. The text would otherwise come back unchanged,
    // and a row that expects the default configuration would pass without having tried its change.
    // This also catches a change in the writer's layout that leaves these patterns out of date.
    if (at == std::string::npos) {
        ADD_FAILURE() << "not in the text: " << from;
        return text;
    }
    return text.replace(at, from.size(), to);
}

// Takes the configuration by value, so the shared default stays as it was, and returns the copy
// after `change` has edited it through a reference.
template <class Config, class Change>
Config with(Config config, Change change) {
    change(config);
    return config;
}

// The 3-key SE v2 pad's default text, its part up to the light table and the light part.
const brinvexv2se::Config k3 = default_3k();
// These constants build on one another, and namespace-scope objects in one source file are
// initialized in the order of their definitions, so k3, t3 and the two parts must stay in this
// order.
const std::string t3 = k3.to_toml();
const std::string t3_key = t3.substr(0, t3.find("[light]"));
// Starts at the [light] header and runs to the end, so t3_key + t3_light gives t3 again. A text
// without that header would make substr throw std::out_of_range, since npos is past its end.
const std::string t3_light = t3.substr(t3.find("[light]"));

// Covers the document as a whole: syntax, encoding, the order and spelling of tables, unknown
// keys, and the two root entries `key` and `light`, which must both be present and be structures.
TEST(ConfigTextReader, DocumentAndRoot) {
    // The default [key] table written as one root entry. It has to stand before t3_light in the
    // joined text: after a [light] header, a line `key = ...` would belong to the light table.
    const std::string inline_key =
        "key = { side_btn = [41, 0, 0, 0, 0, 0], jitters_elimination_time = 15, continuous_report = false, "
        "kalman_filter = true, keys = [{ press_percentage = 10, release_percentage = 10, dead_zone = 20, "
        "key_data = [29, 0, 0, 0, 0, 0] }, { press_percentage = 10, release_percentage = 10, dead_zone = 20, "
        "key_data = [27, 0, 0, 0, 0, 0] }, { press_percentage = 10, release_percentage = 10, dead_zone = 20, "
        "key_data = [6, 0, 0, 0, 0, 0] }] }\n";
    // Rows that expect k3 change the notation but not the values. In the UTF-8 row, byte C3 opens
    // a two-byte sequence and 28 is not a continuation byte. In the dotted-key row the [light]
    // header and its three scalars are removed, while the [[light.led_colors]] sections stay and
    // join the table that the dotted keys made. Unknown keys are passed over at the root, in a
    // structure and in a colour, whatever their value's type.
    check<brinvexv2se::Config>({
        accepted("the written text", t3, k3),
        rejected<brinvexv2se::Config>("empty text", ""),
        rejected<brinvexv2se::Config>("only an empty key table", "[key]\n"),
        rejected<brinvexv2se::Config>("no light", t3_key),
        rejected<brinvexv2se::Config>("no key", t3_light),
        rejected<brinvexv2se::Config>("syntax error", replaced(t3, "[light]", "[light")),
        rejected<brinvexv2se::Config>("a key given twice",
                                      replaced(t3, "kalman_filter = true\n", "kalman_filter = true\nkalman_filter = true\n")),
        rejected<brinvexv2se::Config>("a table given twice", t3 + "\n[light]\nnote = 1\n"),
        rejected<brinvexv2se::Config>("not UTF-8", replaced(t3, "[key]\n", "[key]\nnote = \"\xC3\x28\"\n")),
        accepted("tables in another order", t3_light + "\n" + t3_key, k3),
        accepted("key as one inline table", inline_key + "\n" + t3_light, k3),
        accepted("comments and blank lines",
                 "# exported\n\n" + replaced(t3, "kalman_filter = true\n", "kalman_filter = true # hall filter\n\n\n"), k3),
        accepted("carriage returns", replaced(replaced(t3, "[key]\n", "[key]\r\n"), "sleep_time = 120\n", "sleep_time = 120\r\n"),
                 k3),
        accepted("quoted key", replaced(t3, "kalman_filter = true", "\"kalman_filter\" = true"), k3),
        accepted("light by dotted keys at the root",
                 "light.lighting_mode = 3\nlight.max_brightness = 50\nlight.sleep_time = 120\n\n" +
                     replaced(t3, "[light]\nlighting_mode = 3\nmax_brightness = 50\nsleep_time = 120\n\n", ""),
                 k3),
        accepted("extra root table", t3 + "\n[notes]\nby = \"me\"\nwhen = 1979-05-27\nlist = [[1], [\"a\"]]\n", k3),
        accepted("extra key in a structure",
                 replaced(t3, "[key]\n", "[key]\nextra = { deep = [1, 2.5, \"x\", 07:32:00] }\n"), k3),
        accepted("extra key in a colour", replaced(t3, "[[light.led_colors]]\n", "[[light.led_colors]]\nalpha = 9\n"), k3),
        rejected<brinvexv2se::Config>("field name in another case", replaced(t3, "kalman_filter", "Kalman_filter")),
        rejected<brinvexv2se::Config>("key as a number", "key = 1\n" + t3_light),
        rejected<brinvexv2se::Config>("light as a string", "light = \"off\"\n" + t3_key),
        rejected<brinvexv2se::Config>("key as a date", "key = 1979-05-27\n" + t3_light),
        rejected<brinvexv2se::Config>("light as an array of tables", replaced(t3, "[light]", "[[light]]")),
    });
}

// Takes one field or list at a time out of a written default. Each such text must be rejected, so
// the reader does not fill a gap with a default value.
TEST(ConfigTextReader, EveryFieldIsRequired) {
    const std::string t4 = default_4k().to_toml();
    const std::string v3 = default_v3().to_toml();
    const std::string kb = default_kb().to_toml();
    // The last argument of `replaced` picks among repeated fields: 1 is the dead_zone of the
    // second key, 2 the blue of the third colour. The led_colors row cuts the text at the first
    // colour section; the + 1 keeps one newline, so the line before it still ends properly.
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"kalman_filter", replaced(t3, "kalman_filter = true\n", "")},
             {"side_btn", replaced(t3, "side_btn = [41, 0, 0, 0, 0, 0]\n", "")},
             {"dead_zone of the second key", replaced(t3, "dead_zone = 20\n", "", 1)},
             {"lighting_mode", replaced(t3, "lighting_mode = 3\n", "")},
             {"blue of the last colour", replaced(t3, "blue = 255\n", "", 2)},
             {"all led_colors", t3.substr(0, t3.find("\n\n[[light.led_colors]]") + 1)},
         }) {
        EXPECT_FALSE(brinvexv2se::Config::from_toml(text)) << name;
    }
    EXPECT_FALSE(brinvexv2::Config::from_toml(replaced(t4, "lighting_mode_sleep = 0\n", "")));
    EXPECT_FALSE(brinvexv2::Config::from_toml(replaced(t4, "enable_hs = true\n", "")));
    EXPECT_FALSE(brinvexv2::Config::from_toml(replaced(t4, "[light.high_speed_color]\nred = 255\ngreen = 0\nblue = 0\n", "")));
    // Renames the first of the three [[key.normal_keys]] sections, which leaves a list of two.
    EXPECT_FALSE(brinvexv21se::Config::from_toml(replaced(default_21se().to_toml(), "[[key.normal_keys]]", "[[key.side_btn]]")));
    // Takes out the one pair section of the v3 default, so the list is missing altogether. The
    // single newline put in its place ends the line before it.
    EXPECT_FALSE(brinvexv3::config::Config::from_toml(replaced(v3, "\n\n[[key.socd_key_pairs]]\nkey1 = 0\nkey2 = 0\n", "\n")));
    // Index 3 is the fourth rt_enabled, so the fields of later list elements are required as well
    // as those of the first.
    EXPECT_FALSE(brinvexv3::config::Config::from_toml(replaced(v3, "rt_enabled = true\n", "", 3)));
    // A missing list is not the same as an empty one: `socd_key_pairs = []` is the accepted way to
    // give no pairs, and leaving the line out is an error.
    EXPECT_FALSE(tamsel::config::Config::from_toml(replaced(kb, "socd_key_pairs = []\n", "")));
    // Index 63 is the 64th occurrence, which checks a field far down the keyboard's list of keys.
    EXPECT_FALSE(tamsel::config::Config::from_toml(replaced(kb, "release_dead_zone = 0\n", "", 63)));
}

// Covers the scalar types: the range of each integer width, the notations TOML has for integers,
// and the refusal to convert between types. The lighting modes follow, whose highest accepted
// number differs from family to family.
TEST(ConfigTextReader, IntegersBooleansAndModes) {
    // Edits the light part of a copy of k3, so a row names just the field that its text changed.
    // The lambdas after it put a raw TOML value, quotes included where it has them, in place of
    // one default.
    const auto light = [](auto change) { return with(k3, [&](brinvexv2se::Config& c) { change(c.light); }); };
    const auto mb = [&](std::string_view value) {
        return replaced(t3, "max_brightness = 50", "max_brightness = " + std::string(value));
    };
    const auto jitters = [&](std::string_view value) {
        return replaced(t3, "jitters_elimination_time = 15", "jitters_elimination_time = " + std::string(value));
    };
    const auto cr = [&](std::string_view value) {
        return replaced(t3, "continuous_report = false", "continuous_report = " + std::string(value));
    };
    const auto mode = [&](std::string_view value) {
        return replaced(t3, "lighting_mode = 3", "lighting_mode = " + std::string(value));
    };
    // Out-of-range numbers are rejected and not narrowed: 256 would wrap to 0 in a u8, and -1 to
    // 255. A float is refused even when it is whole, so 5e1 fails although it equals the default
    // 50. The notations 0o17 (8 + 7), 0b1111, 1_5 and +15 all mean 15, the default of
    // jitters_elimination_time, so those rows expect k3. 18446744073709551616 is 2 to the power
    // 64, one more than an unsigned 64-bit integer can hold.
    check<brinvexv2se::Config>({
        accepted("u8 at 255", mb("255"), light([](auto& l) { l.max_brightness = 255; })),
        accepted("u8 in hexadecimal", mb("0xFF"), light([](auto& l) { l.max_brightness = 255; })),
        accepted("u8 at 0 with a sign", mb("-0"), light([](auto& l) { l.max_brightness = 0; })),
        rejected<brinvexv2se::Config>("u8 at 256", mb("256")),
        rejected<brinvexv2se::Config>("u8 at -1", mb("-1")),
        rejected<brinvexv2se::Config>("u8 as a whole float", mb("1.0")),
        rejected<brinvexv2se::Config>("u8 as an exponent", mb("5e1")),
        rejected<brinvexv2se::Config>("u8 as a string", mb("\"1\"")),
        rejected<brinvexv2se::Config>("u8 as a boolean", mb("true")),
        rejected<brinvexv2se::Config>("u8 as a date", mb("1979-05-27")),
        rejected<brinvexv2se::Config>("u8 as an array", mb("[50]")),
        rejected<brinvexv2se::Config>("u8 as a table", mb("{ value = 50 }")),
        rejected<brinvexv2se::Config>("integer beyond 64 bits", mb("18446744073709551616")),
        accepted("u16 at 65535", replaced(t3, "sleep_time = 120", "sleep_time = 65535"),
                 light([](auto& l) { l.sleep_time = 65535; })),
        rejected<brinvexv2se::Config>("u16 at 65536", replaced(t3, "sleep_time = 120", "sleep_time = 65536")),
        accepted("u16 in octal", jitters("0o17"), k3),
        accepted("u16 in binary", jitters("0b1111"), k3),
        accepted("u16 with underscore", jitters("1_5"), k3),
        accepted("u16 with plus sign", jitters("+15"), k3),
        rejected<brinvexv2se::Config>("u16 as a local date-time", jitters("1979-05-27T07:32:00")),
        accepted("boolean true", cr("true"), with(k3, [](auto& c) { c.key.continuous_report = true; })),
        rejected<brinvexv2se::Config>("boolean as 1", cr("1")),
        rejected<brinvexv2se::Config>("boolean as 0", cr("0")),
        rejected<brinvexv2se::Config>("boolean as a string", cr("\"false\"")),
        rejected<brinvexv2se::Config>("boolean as a time", cr("07:32:00")),
        accepted("mode 2", mode("2"),
                 light([](auto& l) { l.lighting_mode = brinvex::pad::LightingModeName::Error; })),
        rejected<brinvexv2se::Config>("mode 4 on the SE v2 pad", mode("4")),
        rejected<brinvexv2se::Config>("mode 256", mode("256")),
        rejected<brinvexv2se::Config>("mode -1", mode("-1")),
        rejected<brinvexv2se::Config>("mode as a float", mode("3.0")),
        rejected<brinvexv2se::Config>("mode as a string", mode("\"Solid\"")),
    });

    // The SE v2.1 pad accepts modes up to 10 here and rejects 11, while the SE v2 pad above
    // already rejects 4. The limit thus belongs to the family's own LightingMode type.
    const std::string t21 = default_21se().to_toml();
    EXPECT_EQ(brinvexv21se::Config::from_toml(replaced(t21, "lighting_mode = 3", "lighting_mode = 10"))->light.lighting_mode,
              brinvexv21se::LightingMode(brinvex::pad::LightingModeName::TapToGlowMode));
    EXPECT_FALSE(brinvexv21se::Config::from_toml(replaced(t21, "lighting_mode = 3", "lighting_mode = 11")));

    // On the 4-key pad 11 is accepted and 12 rejected, in both mode fields. The pattern
    // "lighting_mode = " with its space does not match inside "lighting_mode_sleep = ", so each
    // replacement reaches the field it is meant for.
    const std::string t4 = default_4k().to_toml();
    const brinvexv2::LightingMode speed = brinvex::pad::LightingModeName::SpeedLightMode;
    EXPECT_EQ(brinvexv2::Config::from_toml(replaced(t4, "lighting_mode = 7", "lighting_mode = 11"))->light.lighting_mode,
              speed);
    EXPECT_EQ(brinvexv2::Config::from_toml(replaced(t4, "lighting_mode_sleep = 0", "lighting_mode_sleep = 11"))
                  ->light.lighting_mode_sleep,
              speed);
    EXPECT_FALSE(brinvexv2::Config::from_toml(replaced(t4, "lighting_mode = 7", "lighting_mode = 12")));
    EXPECT_FALSE(brinvexv2::Config::from_toml(replaced(t4, "lighting_mode_sleep = 0", "lighting_mode_sleep = 12")));
}

// Covers the key codes that are accepted and the lists of fixed length. A list that is too short
// is rejected; in one that is too long the surplus elements are not looked at, whatever they hold.
TEST(ConfigTextReader, KeyCodesAndFixedLists) {
    // Code 29 belongs to the first key, so this swaps that key's whole list; first_key below
    // builds the matching expectation.
    const auto codes = [&](std::string_view list) {
        return replaced(t3, "key_data = [29, 0, 0, 0, 0, 0]", "key_data = " + std::string(list));
    };
    const auto first_key = [](std::array<KeyCode, 6> data) {
        return with(k3, [&](brinvexv2se::Config& c) { c.key.keys[0].key_data = data; });
    };
    const KeyCode N = KeyCode::None;
    // Codes 165 and 223 fail right next to the accepted 164 and 224, and 252 fails after 251, so
    // being in the range of a byte is not enough. The seventh code may be 999, a string or a date,
    // because reading stops after six. The fourth key has a string for press_percentage and would
    // be rejected if it were read. In the last row each nested call turns the first remaining
    // [[key.keys]] into a plain table; the three names differ so that no table is defined twice.
    check<brinvexv2se::Config>({
        accepted("codes 164 and 224", codes("[164, 224, 0, 0, 0, 0]"),
                 first_key({KeyCode::ExSel, KeyCode::LCtrl, N, N, N, N})),
        accepted("code 251 in hexadecimal", codes("[0xFB, 0, 0, 0, 0, 0]"), first_key({KeyCode::MediaCalc, N, N, N, N, N})),
        rejected<brinvexv2se::Config>("code 165", codes("[165, 0, 0, 0, 0, 0]")),
        rejected<brinvexv2se::Config>("code 223", codes("[0, 0, 0, 0, 0, 223]")),
        rejected<brinvexv2se::Config>("code 252", codes("[252, 0, 0, 0, 0, 0]")),
        rejected<brinvexv2se::Config>("code 256", codes("[256, 0, 0, 0, 0, 0]")),
        rejected<brinvexv2se::Config>("code as a name", codes("[\"Z\", 0, 0, 0, 0, 0]")),
        rejected<brinvexv2se::Config>("five codes", codes("[29, 0, 0, 0, 0]")),
        accepted("seven codes", codes("[29, 0, 0, 0, 0, 0, 4]"), k3),
        accepted("seventh is 999", codes("[29, 0, 0, 0, 0, 0, 999]"), k3),
        accepted("seventh is a string", codes("[29, 0, 0, 0, 0, 0, \"x\"]"), k3),
        accepted("seventh is a date", codes("[29, 0, 0, 0, 0, 0, 1979-05-27]"), k3),
        rejected<brinvexv2se::Config>("list as a table", codes("{ a = 29 }")),
        rejected<brinvexv2se::Config>("list as one code", codes("29")),
        rejected<brinvexv2se::Config>("side button code 165",
                                      replaced(t3, "side_btn = [41, 0, 0, 0, 0, 0]", "side_btn = [165, 0, 0, 0, 0, 0]")),
        rejected<brinvexv2se::Config>("side button with five codes",
                                      replaced(t3, "side_btn = [41, 0, 0, 0, 0, 0]", "side_btn = [41, 0, 0, 0, 0]")),
        rejected<brinvexv2se::Config>("two keys", replaced(t3, "[[key.keys]]", "[[key.ignored]]", 2)),
        accepted("four keys, the fourth not read", replaced(t3, "[light]", "[[key.keys]]\npress_percentage = \"x\"\n\n[light]"),
                 k3),
        rejected<brinvexv2se::Config>("keys as one table", replaced(replaced(replaced(t3, "[[key.keys]]", "[key.keys]"),
                                                                              "[[key.keys]]", "[key.other]"),
                                                                     "[[key.keys]]", "[key.third]")),
    });

    const auto k4 = default_4k();
    const std::string t4 = k4.to_toml();
    // The last key section of the 4-key default together with the blank line before it, so that
    // removing it or adding after it leaves well-formed text.
    const std::string fourth = "\n\n[[key.keys]]\npress_percentage = 8\nrelease_percentage = 8\ndead_zone = 15\n"
                               "key_data = [25, 0, 0, 0, 0, 0]\n";
    EXPECT_FALSE(brinvexv2::Config::from_toml(replaced(t4, fourth, "\n"))) << "three keys";
    // The fifth section has nothing but a dead_zone. It would fail for its missing fields if it
    // were read, so equality with k4 shows that it is skipped.
    EXPECT_EQ(brinvexv2::Config::from_toml(replaced(t4, fourth, fourth + "\n[[key.keys]]\ndead_zone = 999\n")), k4)
        << "five keys";

    const auto kb = default_kb();
    const std::string tkb = kb.to_toml();
    // The [[key.fn_layer]] header is part of the pattern so that it matches the final normal_layer
    // entry, the one right before the next list. The replacement puts the header back.
    const std::string last_binding = "\n\n[[key.normal_layer]]\nt = \"Keyboard\"\nc = 79\n\n[[key.fn_layer]]";
    EXPECT_FALSE(tamsel::config::Config::from_toml(replaced(tkb, last_binding, "\n\n[[key.fn_layer]]")))
        << "63 bindings";
    // Adds a 65th binding before the fn_layer sections. `Media` without a code is not a valid
    // binding, so the text can be accepted only if that entry is not read.
    EXPECT_EQ(tamsel::config::Config::from_toml(
                  replaced(tkb, "\n\n[[key.fn_layer]]", "\n\n[[key.normal_layer]]\nt = \"Media\"\n\n[[key.fn_layer]]")),
              kb)
        << "65 bindings, the last not read";
}

// The v3 layer is a list of seven entries with three bindings each, written as nested inline
// arrays. The length rule holds on both levels: too few elements reject the text, surplus ones are
// passed over.
TEST(ConfigTextReader, V3LayerAtBothLevels) {
    const auto v3 = default_v3();
    const std::string text = v3.to_toml();
    // Covers the whole first entry and the comma after it, so a replacement has to supply a first
    // entry and its comma too.
    const std::string layer_start = "layer = [[{ t = \"Keyboard\", c = 29 }, { t = \"None\" }, { t = \"None\" }], ";
    // Starts with the comma before the seventh entry and ends with the bracket that closes the
    // layer. Replacing it with "]" therefore leaves a closed list of six.
    const std::string last_entry = ", [{ t = \"Keyboard\", c = 8 }, { t = \"None\" }, { t = \"None\" }]]";
    // The surplus binding is the number 5 and the surplus entry is an empty array; neither would
    // be valid if it were read. For the eighth entry, substr drops the layer's closing bracket and
    // ", []]" adds the empty entry and closes the layer again.
    check<brinvexv3::config::Config>({
        accepted("four bindings in the first entry",
                 replaced(text, layer_start,
                          "layer = [[{ t = \"Keyboard\", c = 29 }, { t = \"None\" }, { t = \"None\" }, 5], "),
                 v3),
        accepted("eight entries", replaced(text, last_entry, last_entry.substr(0, last_entry.size() - 1) + ", []]"), v3),
        rejected<brinvexv3::config::Config>("six entries", replaced(text, last_entry, "]")),
        rejected<brinvexv3::config::Config>(
            "two bindings in the first entry",
            replaced(text, layer_start, "layer = [[{ t = \"Keyboard\", c = 29 }, { t = \"None\" }], ")),
        rejected<brinvexv3::config::Config>("an entry as a table",
                                            replaced(text, layer_start, "layer = [{ a = { t = \"None\" } }, ")),
        accepted("a binding with its code first and an extra key",
                 replaced(text, "{ t = \"Keyboard\", c = 29 }", "{ c = 4, note = \"a\", t = \"Keyboard\" }"),
                 with(v3, [](auto& c) { c.key.layer[0][0] = KeyValue::keyboard(KeyCode::A); })),
    });
}

// Unlike the key lists, the list of pairs has no fixed length: none and eight are both accepted,
// and all eight are kept. The value must still be a list, and each pair needs both of its numbers
// within 0 to 255.
TEST(ConfigTextReader, SocdPairs) {
    const auto kb = default_kb();
    const std::string text = kb.to_toml();
    // Gives the list inline in place of the default's empty one.
    const auto pairs = [&](std::string_view value) {
        return replaced(text, "socd_key_pairs = []", "socd_key_pairs = " + std::string(value));
    };
    const auto with_pairs = [&](std::vector<brinvex::SOCDKeyPairs> list) {
        return with(kb, [&](tamsel::config::Config& c) { c.key.socd_key_pairs = list; });
    };
    // The section forms first remove the line `socd_key_pairs = []`, because the same name may not
    // be defined both inline and by a header. A pair may be written as [1, 2] or as { key1 = 1,
    // key2 = 2 }, and one list may mix the two forms.
    check<tamsel::config::Config>({
        accepted("no pairs", text, kb),
        accepted("eight pairs, all kept",
                 pairs("[[0, 1], [2, 3], [4, 5], [6, 7], [8, 9], [10, 11], [12, 13], [14, 15]]"),
                 with_pairs({{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}})),
        accepted("array and table forms mixed", pairs("[[1, 2], { key1 = 3, key2 = 4 }]"), with_pairs({{1, 2}, {3, 4}})),
        accepted("a pair's extra element passed over", pairs("[[1, 2, \"x\"]]"), with_pairs({{1, 2}})),
        accepted("pairs as sections",
                 replaced(text, "socd_key_pairs = []\n", "") + "\n[[key.socd_key_pairs]]\nkey1 = 63\nkey2 = 1\n",
                 with_pairs({{63, 1}})),
        rejected<tamsel::config::Config>("a pair lacking key2", pairs("[[1]]")),
        rejected<tamsel::config::Config>("a pair at 256", pairs("[[1, 256]]")),
        rejected<tamsel::config::Config>("a table, not a list", pairs("{ key1 = 1, key2 = 2 }")),
        rejected<tamsel::config::Config>("a table section, not a list",
                                         replaced(text, "socd_key_pairs = []\n", "") +
                                             "\n[key.socd_key_pairs]\nkey1 = 1\nkey2 = 2\n"),
        rejected<tamsel::config::Config>("a number", pairs("0")),
        rejected<tamsel::config::Config>("an element that is a date", pairs("[1979-05-27]")),
    });
}

// The first binding of the keyboard's normal layer, given in turn as each text below.
TEST(ConfigTextReader, KeyValueTables) {
    const auto kb = default_kb();
    const std::string text = kb.to_toml();
    // Keeps the section header and replaces the two lines under it, so `entries` is the whole
    // content of the first binding. An empty string leaves a binding without any keys.
    const auto binding = [&](std::string_view entries) {
        return replaced(text, "[[key.normal_layer]]\nt = \"Keyboard\"\nc = 41\n",
                        "[[key.normal_layer]]\n" + std::string(entries));
    };
    const auto bound = [&](KeyValue value) {
        return with(kb, [&](tamsel::config::Config& c) { c.key.normal_layer[0] = value; });
    };
    // `t` names the variant and `c` holds its code. None must have no `c`, not even 0, and the
    // other variants must have one. The two may come in either order, so a code that comes first
    // is still checked against the variant that follows: 165 fails for Keyboard both ways, while
    // Custom takes 255. The variant may also be a table with one key whose value is empty, such as
    // { Media = {} }; names are case-sensitive in both forms.
    check<tamsel::config::Config>({
        accepted("None alone", binding("t = \"None\"\n"), bound(KeyValue::none())),
        rejected<tamsel::config::Config>("None with c = 0", binding("t = \"None\"\nc = 0\n")),
        rejected<tamsel::config::Config>("None with a code before it", binding("c = 4\nt = \"None\"\n")),
        rejected<tamsel::config::Config>("Keyboard without c", binding("t = \"Keyboard\"\n")),
        accepted("c before t", binding("c = 4\nt = \"Keyboard\"\n"), bound(KeyValue::keyboard(KeyCode::A))),
        rejected<tamsel::config::Config>("Keyboard 165", binding("t = \"Keyboard\"\nc = 165\n")),
        rejected<tamsel::config::Config>("Keyboard 165 before t", binding("c = 165\nt = \"Keyboard\"\n")),
        accepted("Keyboard 251", binding("t = \"Keyboard\"\nc = 251\n"), bound(KeyValue::keyboard(KeyCode::MediaCalc))),
        accepted("Custom 255", binding("t = \"Custom\"\nc = 255\n"), bound(KeyValue::custom(255))),
        rejected<tamsel::config::Config>("Custom 256", binding("t = \"Custom\"\nc = 256\n")),
        accepted("Media 233", binding("t = \"Media\"\nc = 233\n"), bound(KeyValue::media(233))),
        rejected<tamsel::config::Config>("Mouse -1", binding("t = \"Mouse\"\nc = -1\n")),
        rejected<tamsel::config::Config>("code as a float", binding("t = \"Keyboard\"\nc = 4.0\n")),
        rejected<tamsel::config::Config>("code as a string", binding("t = \"Keyboard\"\nc = \"4\"\n")),
        rejected<tamsel::config::Config>("variant in lower case", binding("t = \"keyboard\"\nc = 4\n")),
        rejected<tamsel::config::Config>("unknown variant", binding("t = \"Macro\"\nc = 4\n")),
        rejected<tamsel::config::Config>("c alone", binding("c = 4\n")),
        rejected<tamsel::config::Config>("empty table", binding("")),
        accepted("Mouse 1 with a further key", binding("t = \"Mouse\"\nc = 1\nnote = \"left\"\n"),
                 bound(KeyValue::mouse(1))),
        accepted("variant table with an empty table", binding("t = { Media = {} }\nc = 7\n"), bound(KeyValue::media(7))),
        accepted("variant table with an empty array", binding("t = { Mouse = [] }\nc = 2\n"), bound(KeyValue::mouse(2))),
        accepted("variant table of None", binding("t = { None = {} }\n"), bound(KeyValue::none())),
        rejected<tamsel::config::Config>("variant table holding a value", binding("t = { Media = { x = 1 } }\nc = 7\n")),
        rejected<tamsel::config::Config>("variant table holding an array", binding("t = { Media = [1] }\nc = 7\n")),
        rejected<tamsel::config::Config>("variant table of two keys", binding("t = { Media = {}, Mouse = {} }\nc = 7\n")),
        rejected<tamsel::config::Config>("empty variant table", binding("t = {}\nc = 7\n")),
        rejected<tamsel::config::Config>("variant table in lower case", binding("t = { media = {} }\nc = 7\n")),
        rejected<tamsel::config::Config>("variant as its number", binding("t = 1\nc = 4\n")),
        rejected<tamsel::config::Config>("variant as an array", binding("t = [\"Keyboard\"]\nc = 4\n")),
        rejected<tamsel::config::Config>("variant as a date", binding("t = 1979-05-27\nc = 4\n")),
    });
}

// The first binding of the v3 pad's layer, given in turn as each array below.
TEST(ConfigTextReader, KeyValueArrays) {
    const auto v3 = default_v3();
    const std::string text = v3.to_toml();
    // The pattern first occurs in the first binding of the first entry, the one that `bound`
    // changes as layer[0][0].
    const auto binding = [&](std::string_view value) {
        return replaced(text, "{ t = \"Keyboard\", c = 29 }", value);
    };
    const auto bound = [&](KeyValue value) {
        return with(v3, [&](brinvexv3::config::Config& c) { c.key.layer[0][0] = value; });
    };
    // In the array form the variant's name comes first and its code second; later elements are
    // passed over. The form is narrower than the table: None is rejected with and without a code,
    // and the name must be a string, so { Media = {} } is refused here though it is accepted as
    // `t`. 0xA5 is 165, which is not an accepted key code in this notation either.
    check<brinvexv3::config::Config>({
        accepted("Keyboard 4", binding("[\"Keyboard\", 4]"), bound(KeyValue::keyboard(KeyCode::A))),
        accepted("Media 233 and an element passed over", binding("[\"Media\", 233, 7]"), bound(KeyValue::media(233))),
        accepted("Custom 2 and a date passed over", binding("[\"Custom\", 2, 1979-05-27]"), bound(KeyValue::custom(2))),
        rejected<brinvexv3::config::Config>("variant in lower case", binding("[\"keyboard\", 4]")),
        rejected<brinvexv3::config::Config>("variant as its number", binding("[1, 4]")),
        rejected<brinvexv3::config::Config>("variant table", binding("[{ Media = {} }, 7]")),
        rejected<brinvexv3::config::Config>("Keyboard 0xA5", binding("[\"Keyboard\", 0xA5]")),
        rejected<brinvexv3::config::Config>("Mouse 256", binding("[\"Mouse\", 256]")),
        rejected<brinvexv3::config::Config>("None alone", binding("[\"None\"]")),
        rejected<brinvexv3::config::Config>("None with 0", binding("[\"None\", 0]")),
        rejected<brinvexv3::config::Config>("Keyboard without its code", binding("[\"Keyboard\"]")),
        rejected<brinvexv3::config::Config>("empty array", binding("[]")),
        rejected<brinvexv3::config::Config>("a string", binding("\"Keyboard\"")),
        rejected<brinvexv3::config::Config>("an offset date-time", binding("1979-05-27T07:32:00Z")),
    });
}

// A structure may also be written as an array of its field values, matched by position and not by
// name. The rules are the same at each depth tried here: a missing element rejects the text, a
// surplus one is passed over, and an inner structure may take either form whatever the outer one
// has.
TEST(ConfigTextReader, StructuresAsArrays) {
    const auto light = [](Rgb a, Rgb b, Rgb c, std::uint8_t mode, std::uint8_t brightness, std::uint16_t sleep) {
        return with(k3, [&](brinvexv2se::Config& config) {
            config.light.led_colors = {a, b, c};
            // from_u8 gives an optional-like result that is dereferenced unchecked, so rows must
            // pass a mode that this pad has; they pass 3.
            config.light.lighting_mode = *brinvexv2se::LightingMode::from_u8(mode);
            config.light.max_brightness = brightness;
            config.light.sleep_time = sleep;
        });
    };
    // The positions are the keys, side_btn, jitters_elimination_time, continuous_report and
    // kalman_filter. Within a key they are press_percentage, release_percentage, dead_zone and
    // key_data. The middle key is left as a table to mix both forms in one list.
    const std::string key_as_array =
        "key = [[[10, 10, 20, [29, 0, 0, 0, 0, 0]], { press_percentage = 10, release_percentage = 10, "
        "dead_zone = 20, key_data = [27, 0, 0, 0, 0, 0] }, [10, 10, 20, [6, 0, 0, 0, 0, 0]]], "
        "[41, 0, 0, 0, 0, 0], 15, false, true]\n";
    // The array line comes first in each text, since a root entry must precede the table headers.
    // The first row changes brightness to 200 and sleep to 600, so it shows that the values land
    // in the right fields and are not just equal to the defaults.
    check<brinvexv2se::Config>({
        accepted("light as an array", "light = [[[255, 0, 0], [0, 255, 0], [0, 0, 255]], 3, 200, 600]\n" + t3_key,
                 light({255, 0, 0}, {0, 255, 0}, {0, 0, 255}, 3, 200, 600)),
        rejected<brinvexv2se::Config>("light as an array without its last element",
                                      "light = [[[255, 0, 0], [0, 255, 0], [0, 0, 255]], 3, 200]\n" + t3_key),
        accepted("colours in both forms",
                 "light = { led_colors = [[255, 0, 0], { red = 0, green = 255, blue = 0 }, [0, 0, 255]], "
                 "lighting_mode = 3, max_brightness = 50, sleep_time = 120 }\n" + t3_key,
                 light({255, 0, 0}, {0, 255, 0}, {0, 0, 255}, 3, 50, 120)),
        accepted("key as an array", key_as_array + "\n" + t3_light, k3),
        rejected<brinvexv2se::Config>("key as an array with a float",
                                      replaced(key_as_array, ", 15, false", ", 15.0, false") + "\n" + t3_light),
        rejected<brinvexv2se::Config>("key as an empty array", "key = []\n" + t3_light),
    });

    // A colour where one structure stands alone: the keyboard's `led_color`, moved into [key].
    const auto kb = default_kb();
    // The default gives the colour as a section of its own. That has to go before a row can supply
    // led_color in another form, or the name would be defined twice.
    const std::string without_colour =
        replaced(kb.to_toml(), "\n\n[key.led_color]\nred = 255\ngreen = 255\nblue = 255\n", "\n");
    // Inserts the line directly under the [key] header, so that it belongs to that table and not
    // to one of the sections that follow.
    const auto colour = [&](std::string_view value) {
        return replaced(without_colour, "[key]\n", "[key]\nled_color = " + std::string(value) + "\n");
    };
    const auto coloured = [&](Rgb rgb) {
        return with(kb, [&](tamsel::config::Config& c) { c.key.led_color = rgb; });
    };
    // Three numbers are needed, in the order red, green, blue; the inline table gives them by
    // name, so its order is free. The [[key.led_color]] row makes an array with a single table in
    // it, which is not a colour in either form.
    check<tamsel::config::Config>({
        accepted("colour as [1, 2, 3]", colour("[1, 2, 3]"), coloured({1, 2, 3})),
        accepted("colour with elements passed over", colour("[1, 2, 3, true, 1979-05-27]"), coloured({1, 2, 3})),
        accepted("colour as an inline table", colour("{ blue = 3, red = 1, green = 2 }"), coloured({1, 2, 3})),
        rejected<tamsel::config::Config>("colour as [1, 2]", colour("[1, 2]")),
        rejected<tamsel::config::Config>("colour as []", colour("[]")),
        rejected<tamsel::config::Config>("colour with a float", colour("[1.0, 2, 3]")),
        rejected<tamsel::config::Config>("colour at 256", colour("[1, 2, 256]")),
        rejected<tamsel::config::Config>("colour as a boolean", colour("true")),
        rejected<tamsel::config::Config>("colour as a string", colour("\"red\"")),
        rejected<tamsel::config::Config>("colour as a local time", colour("07:32:00")),
        rejected<tamsel::config::Config>("colour as a local date-time", colour("1979-05-27T07:32:00")),
        rejected<tamsel::config::Config>("colour as an array of tables",
                                         without_colour + "\n[[key.led_color]]\nred = 1\ngreen = 2\nblue = 3\n"),
        rejected<tamsel::config::Config>("key as a local date", "key = 1979-05-27\n"),
    });

    // The SE v2.1 pad's plain key holds one list: its array form is an array holding that list.
    const auto k21 = default_21se();
    std::string t21 = k21.to_toml();
    // Removes the three default sections one by one, found by their first codes, so that
    // normal_keys can be given inline without being defined twice.
    for (const char* codes : {"41", "67", "68"}) {
        t21 = replaced(t21, "\n\n[[key.normal_keys]]\nkey_data = [" + std::string(codes) + ", 0, 0, 0, 0, 0]\n", "\n");
    }
    const auto plain = [&](std::string_view value) {
        return replaced(t21, "[key]\n", "[key]\nnormal_keys = " + std::string(value) + "\n");
    };
    // A plain key has one field, so [[4, 0, 0, 0, 0, 0]] is the structure around its list, and in
    // the bare list the number 4 stands where the list should be. The accepted row uses 67 and 68
    // for the other two keys as in the default, so just the first key's code differs from k21.
    check<brinvexv21se::Config>({
        accepted("plain keys in both forms",
                 plain("[[[4, 0, 0, 0, 0, 0]], { key_data = [67, 0, 0, 0, 0, 0] }, [[68, 0, 0, 0, 0, 0], 9]]"),
                 with(k21, [](brinvexv21se::Config& c) { c.key.normal_keys[0].key_data[0] = KeyCode::A; })),
        rejected<brinvexv21se::Config>(
            "a plain key as its bare list",
            plain("[[4, 0, 0, 0, 0, 0], [[67, 0, 0, 0, 0, 0]], [[68, 0, 0, 0, 0, 0]]]")),
    });

    // The 4-key pad's light needs all 24 elements.
    const auto k4 = default_4k();
    const std::string t4 = k4.to_toml();
    const std::string t4_key = t4.substr(0, t4.find("[light]"));
    // The default light by position: the four colours count as one element, and the two colours at
    // the end are elements 23 and 24. A new field in this structure changes the count and needs
    // its value here.
    const std::string light24 =
        "light = [[[255, 255, 255], [255, 255, 255], [255, 255, 255], [255, 255, 255]], 7, 0, 50, 120, 100, 1, true, "
        "2, 8, 500, 0, 3, 2, 400, 10, 50, true, false, 2, 80, 24, [255, 255, 255], [255, 0, 0]]\n";
    EXPECT_EQ(brinvexv2::Config::from_toml(light24 + t4_key), k4);
    // Drops the final colour and closes the array after element 23, so even the last field cannot
    // be left out.
    EXPECT_FALSE(brinvexv2::Config::from_toml(replaced(light24, ", [255, 0, 0]]", "]") + t4_key)) << "23 elements";

    // The v3 pad's whole Device as an array, its bindings in both forms.
    const auto v3 = default_v3();
    // The whole document is this one root entry. Its ten elements start with the four keys and the
    // seven layer entries and end with the colour and the list of pairs; leaving out that last
    // list is rejected below.
    const std::string device =
        "key = [[[16, 16, 30, 0, true], [16, 16, 30, 0, true], [16, 16, 30, 0, true], [16, 16, 30, 0, true]], "
        "[[[\"Keyboard\", 29], { t = \"None\" }, { t = \"None\" }], [[\"Keyboard\", 27], { t = \"None\" }, { t = \"None\" }], "
        "[[\"Keyboard\", 6], { t = \"None\" }, { t = \"None\" }], [[\"Keyboard\", 25], { t = \"None\" }, { t = \"None\" }], "
        "[[\"Keyboard\", 20], { t = \"None\" }, { t = \"None\" }], [[\"Keyboard\", 26], { t = \"None\" }, { t = \"None\" }], "
        "[[\"Keyboard\", 8], { t = \"None\" }, { t = \"None\" }]], 120, true, true, true, 1, 50, [255, 255, 255], [[0, 0]]]\n";
    EXPECT_EQ(brinvexv3::config::Config::from_toml(device), v3);
    EXPECT_FALSE(brinvexv3::config::Config::from_toml(replaced(device, ", [[0, 0]]]", "]"))) << "no pairs element";
}

// A level bound keeps the parser's recursion short: an unknown value nested a little is passed
// over, one nested past the bound rejects the text.
TEST(ConfigTextReader, NestingBound) {
    // Builds an unknown key whose value is `depth` arrays inside one another, so 3 gives [[[]]].
    // The key itself would be ignored, which leaves the depth as the sole reason to reject the
    // text.
    const auto nested = [](std::size_t depth) {
        return replaced(t3, "[key]\n", "[key]\nextra = " + std::string(depth, '[') + std::string(depth, ']') + "\n");
    };
    // The bound lies somewhere between the two depths tried, 30 and 100. The text with 100000
    // levels must come back as an ordinary error, where recursion without a bound could use up the
    // stack.
    EXPECT_EQ(brinvexv2se::Config::from_toml(nested(30)), k3);
    EXPECT_FALSE(brinvexv2se::Config::from_toml(nested(100)));
    EXPECT_FALSE(brinvexv2se::Config::from_toml(nested(100000)));
    // A dotted header nests as well, one table for each part of the name, without any nested
    // brackets. This one names 100001 levels, so the bound has to cover header paths and not just
    // values.
    std::string header = "[a";
    for (int i = 0; i < 100000; ++i) header += ".a";
    EXPECT_FALSE(brinvexv2se::Config::from_toml(t3 + "\n" + header + "]\n"));
}

}  // namespace
}  // namespace config_text
