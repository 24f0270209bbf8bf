/*
 * Checks the TOML text that to_toml() makes from the configuration families, against whole
 * expected files, one literal document, or fragments searched for in the output. The test over the
 * defaults goes through written(), which also reads the text back with from_toml(); the others
 * start from a default configuration, change fields where needed and look at the text directly.
 * Many fragments carry their surrounding newlines, so they pin the place of line breaks and blank
 * lines as well as the values. No state is shared between the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/config_text/families.hpp"

namespace config_text {
namespace {

using brinvex::KeyCode;
using brinvex::KeyValue;

// A plain result without the configuration's type, so that one loop can hold the outcomes of
// written() for several Config types.
struct Written {
    const char* file;
    std::string text;
    bool reads_back;  // the text reads as the configuration it was written from
};

template <class Config>
Written written(const char* file, const Config& config) {
    const std::string text = config.to_toml();
    // The comparison is on the configuration, not on the text: a field lost in either direction
    // shows up as inequality.
    return {file, text, Config::from_toml(text) == config};
}

TEST(ConfigTextWriter, DefaultsAreTheExpectedFiles) {
    for (const auto& w : {written("4k.toml", default_4k()), written("3k.toml", default_3k()),
                          written("21se.toml", default_21se()), written("kb.toml", default_kb()),
                          written("v3.toml", default_v3())}) {
        EXPECT_EQ(w.text, expected_file(w.file)) << w.file;
        EXPECT_TRUE(w.reads_back) << w.file;
    }
}

TEST(ConfigTextWriter, SeV2DefaultsAreTheWorkedExample) {
    const std::string example =
        "[key]\nside_btn = [41, 0, 0, 0, 0, 0]\njitters_elimination_time = 15\ncontinuous_report = false\n"
        "kalman_filter = true\n\n"
        "[[key.keys]]\npress_percentage = 10\nrelease_percentage = 10\ndead_zone = 20\n"
        "key_data = [29, 0, 0, 0, 0, 0]\n\n"
        "[[key.keys]]\npress_percentage = 10\nrelease_percentage = 10\ndead_zone = 20\n"
        "key_data = [27, 0, 0, 0, 0, 0]\n\n"
        "[[key.keys]]\npress_percentage = 10\nrelease_percentage = 10\ndead_zone = 20\n"
        "key_data = [6, 0, 0, 0, 0, 0]\n\n"
        "[light]\nlighting_mode = 3\nmax_brightness = 50\nsleep_time = 120\n\n"
        "[[light.led_colors]]\nred = 255\ngreen = 255\nblue = 255\n\n"
        "[[light.led_colors]]\nred = 255\ngreen = 255\nblue = 255\n\n"
        "[[light.led_colors]]\nred = 255\ngreen = 255\nblue = 255\n";
    EXPECT_EQ(default_3k().to_toml(), example);
}

TEST(ConfigTextWriter, V3LayerIsOneLineOfInlineTables) {
    auto config = default_v3();
    const std::vector<KeyValue> first = {KeyValue::keyboard(KeyCode::A), KeyValue::keyboard(KeyCode::B),
                                         KeyValue::keyboard(KeyCode::C), KeyValue::keyboard(KeyCode::D),
                                         KeyValue::media(1), KeyValue::mouse(1), KeyValue::custom(2)};
    // Replaces the layers of the first seven keys; the first slot of each gets a real value and
    // the other two get none.
    for (std::size_t i = 0; i < first.size(); ++i) {
        config.key.layer[i] = {first[i], KeyValue::none(), KeyValue::none()};
    }
    // The final "]]" closes the seventh key and the outer array together, so the match also
    // requires that the layer has exactly seven entries. None is written with t alone, while A to
    // D give the codes 4 to 7.
    const std::string line =
        "\nlayer = [[{ t = \"Keyboard\", c = 4 }, { t = \"None\" }, { t = \"None\" }], "
        "[{ t = \"Keyboard\", c = 5 }, { t = \"None\" }, { t = \"None\" }], "
        "[{ t = \"Keyboard\", c = 6 }, { t = \"None\" }, { t = \"None\" }], "
        "[{ t = \"Keyboard\", c = 7 }, { t = \"None\" }, { t = \"None\" }], "
        "[{ t = \"Media\", c = 1 }, { t = \"None\" }, { t = \"None\" }], "
        "[{ t = \"Mouse\", c = 1 }, { t = \"None\" }, { t = \"None\" }], "
        "[{ t = \"Custom\", c = 2 }, { t = \"None\" }, { t = \"None\" }]]\n";
    EXPECT_NE(config.to_toml().find(line), std::string::npos) << config.to_toml();
}

TEST(ConfigTextWriter, KeyboardLayerSectionsOmitTheCodeOfNone) {
    auto config = default_kb();
    config.key.normal_layer[0] = KeyValue::keyboard(KeyCode::Escape);
    config.key.normal_layer[1] = KeyValue::none();
    // The header of the third section follows the None entry after a single blank line, which
    // leaves no room for a c line there.
    const std::string sections =
        "\n\n[[key.normal_layer]]\nt = \"Keyboard\"\nc = 41\n\n[[key.normal_layer]]\nt = \"None\"\n\n[[key.normal_layer]]\n";
    EXPECT_NE(config.to_toml().find(sections), std::string::npos);
}

// An empty pair list is the last line of [key]; pairs are sections after the colour, one per pair.
TEST(ConfigTextWriter, SocdPairsAsLineOrSections) {
    auto v3 = default_v3();
    v3.key.socd_key_pairs.clear();
    // In TOML a bare key belongs to the table opened last, so the empty array has to come before
    // [[key.keys]]; after it, the line would be read as a field of a key.
    EXPECT_NE(v3.to_toml().find("\nmax_brightness = 50\nsocd_key_pairs = []\n\n[[key.keys]]\n"), std::string::npos);
    EXPECT_EQ(v3.to_toml().find("[[key.socd_key_pairs]]"), std::string::npos);

    auto kb = default_kb();
    kb.key.led_color = {255, 0, 0};
    kb.key.socd_key_pairs = {{1, 3}};
    const std::string one_pair =
        "\n\n[key.led_color]\nred = 255\ngreen = 0\nblue = 0\n\n[[key.socd_key_pairs]]\nkey1 = 1\nkey2 = 3\n";
    EXPECT_TRUE(kb.to_toml().ends_with(one_pair)) << kb.to_toml();
    // The section headers have "]]" after the name, so this search matches only the assignment
    // form.
    EXPECT_EQ(kb.to_toml().find("socd_key_pairs ="), std::string::npos);

    kb.key.socd_key_pairs = std::vector<brinvex::SOCDKeyPairs>(7, {63, 0});
    const std::string text = kb.to_toml();
    // Each pair has to keep its own section even though all seven are equal; the text ends with
    // the last of them.
    EXPECT_TRUE(text.ends_with("\n\n[[key.socd_key_pairs]]\nkey1 = 63\nkey2 = 0\n"));
    std::size_t sections = 0;
    // Restarting one character after a hit steps past that header, so none is counted twice.
    for (auto at = text.find("[[key.socd_key_pairs]]"); at != std::string::npos;
         at = text.find("[[key.socd_key_pairs]]", at + 1)) {
        ++sections;
    }
    EXPECT_EQ(sections, 7u);
}

TEST(ConfigTextWriter, LargestValuesInFull) {
    auto config = default_4k();
    config.key.jitters_elimination_time = 65535;
    // Two key codes fill the first two slots of key_data, as 251 and 164, and the four unused
    // slots are written as 0.
    config.key.keys[0] = {255, 255, 255, {KeyCode::MediaCalc, KeyCode::ExSel}};
    config.light.sleep_time = 65535;
    config.light.high_speed_color = {255, 255, 255};
    const std::string text = config.to_toml();
    // The newline after each number makes the match cover the whole value: a 65535 cut short or
    // followed by more digits would not be found.
    for (const char* line : {"\njitters_elimination_time = 65535\n", "\npress_percentage = 255\n",
                             "\ndead_zone = 255\n", "\nkey_data = [251, 164, 0, 0, 0, 0]\n", "\nsleep_time = 65535\n",
                             "[light.high_speed_color]\nred = 255\ngreen = 255\nblue = 255\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace config_text
