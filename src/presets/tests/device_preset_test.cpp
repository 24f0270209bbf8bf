/*
 * Follows a preset along its whole path: gen_preset_kb makes it from a Device, the JSON functions
 * turn it into text and back, and load_preset_kb lays it over another Device. The built-in
 * defaults and a configuration that differs from them in keys, layers and device-wide fields serve
 * as the two ends, so a value that was carried over can be told from one that stayed. The
 * table-driven tests stream the name of the case into each failure.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "src/presets/device_preset.hpp"
#include "tamsel/src/conversions.hpp"

namespace brinvex_configurator::device_preset {
namespace {

using tamsel::config::Device;

// Goes through the raw record, so the SOCD list is empty here: the default record has an spc of 0.
Device default_device() {
    return tamsel::config::device_from_raw(tamsel::config::default_raw_device());
}

// A configuration in which every key and binding differs from the defaults, and so do the
// device-wide fields.
Device other_device() {
    Device d = default_device();
    for (std::size_t i = 0; i < d.keys.size(); ++i) {
        // With 64 keys v runs from 40 to 103 and v + 3 reaches 106, so no cast to std::uint8_t
        // wraps. Key 5 gets 45, 46, 47, 48 and, being odd, has rapid trigger off.
        const auto v = static_cast<std::uint8_t>(i + 40);
        d.keys[i] = brinvex::board::KeyConfig{v, static_cast<std::uint8_t>(v + 1), static_cast<std::uint8_t>(v + 2),
                                              static_cast<std::uint8_t>(v + 3), i % 2 == 0};
        // The built-in layout has no media binding on its normal layer and no mouse binding on its
        // Fn layer, so both layers differ from it at every index.
        d.normal_layer[i] = brinvex::KeyValue::media(static_cast<std::uint8_t>(i));
        d.fn_layer[i] = brinvex::KeyValue::mouse(static_cast<std::uint8_t>(i));
    }
    d.jitters_elimination_time = 99;
    d.max_brightness = 7;
    d.led_color = brinvex::Rgb{1, 2, 3};
    d.socd_key_pairs = {brinvex::SOCDKeyPairs{1, 2}};
    return d;
}

// The 4 that starts the third group is the UUID version, and the 8, 9, a or b that starts the
// fourth is its variant. The set collapses repeated ids, so a size of 200 means that none came
// twice.
TEST(DevicePreset, IdsAreFreshVersion4Uuids) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = random_uuid();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200U);
}

TEST(DevicePreset, IsMadeOfTheKeysAndBothLayersOnly) {
    const Device device = other_device();
    const DevicePreset preset = gen_preset_kb("preset-2024-1-2-3-4", "Tamsel", device);
    EXPECT_EQ(preset.name, "preset-2024-1-2-3-4");
    EXPECT_EQ(preset.device, (DevicePresetInfo{"Tamsel", std::nullopt}));
    // Both optionals are dereferenced below, so the test has to stop here if either is empty.
    ASSERT_TRUE(preset.config.key_layers && preset.config.key_configs);
    ASSERT_EQ(preset.config.key_layers->size(), 2U);
    // With four iterators std::equal compares the lengths too, so a layer of 63 or 65 bindings
    // fails instead of being read past its end.
    EXPECT_TRUE(std::equal(device.normal_layer.begin(), device.normal_layer.end(),
                           (*preset.config.key_layers)[0].keys.begin(), (*preset.config.key_layers)[0].keys.end()));
    EXPECT_TRUE(std::equal(device.fn_layer.begin(), device.fn_layer.end(), (*preset.config.key_layers)[1].keys.begin(),
                           (*preset.config.key_layers)[1].keys.end()));
    ASSERT_EQ(preset.config.key_configs->size(), 64U);
    EXPECT_EQ((*preset.config.key_configs)[5], (KeyConfig{45, 46, 47, 48, false}));
    EXPECT_EQ((*preset.config.key_configs)[6], (KeyConfig{46, 47, 48, 49, true}));

    const std::string text = brinvex::json::write(preset);
    EXPECT_TRUE(text.starts_with(R"({"id":")" + preset.id + R"(","name":"preset-2024-1-2-3-4","device":)")) << text;
    EXPECT_NE(text.find(R"("device":{"device_name":"Tamsel","serial_number":null},"config":{"key_layers":[{"keys":[)"),
              std::string::npos);
    EXPECT_NE(text.find(R"({"press_percentage":45,"release_percentage":46,"dead_zone":47,"release_dead_zone":48,"rt_enabled":false})"),
              std::string::npos);
    // The lone space at the end of the list checks that the writer puts no blanks between tokens.
    // This works because neither the preset name nor the device name contains one.
    for (const char* field : {"jitters_elimination_time", "led_color", "max_brightness", "socd_key_pairs", " "}) {
        EXPECT_EQ(text.find(field), std::string::npos) << field;
    }
    // Two presets of one configuration differ in their id alone.
    DevicePreset again = gen_preset_kb("preset-2024-1-2-3-4", "Tamsel", device);
    EXPECT_NE(again.id, preset.id);
    again.id = preset.id;
    EXPECT_EQ(again, preset);
}

TEST(DevicePreset, AppliedToAnotherConfigurationCarriesKeysAndLayersOnly) {
    const Device from = other_device();
    const Device to = default_device();
    const Device applied = load_preset_kb(to, gen_preset_kb("p", "Tamsel", from));
    // Starts from the target and replaces the three carried members. Comparing whole Devices then
    // also shows that the target keeps its own brightness, colour, timing and SOCD pairs.
    Device expected = to;
    expected.keys = from.keys;
    expected.normal_layer = from.normal_layer;
    expected.fn_layer = from.fn_layer;
    EXPECT_EQ(applied, expected);
}

// A list of the wrong length is skipped by itself and does not hold back the others: with a base
// layer of 65 the key settings and the Fn layer still apply.
TEST(DevicePreset, AppliesOnlyListsOfExactlySixtyFourEntries) {
    const Device base = default_device();
    const DevicePreset full = gen_preset_kb("p", "Tamsel", other_device());
    const auto& layers = *full.config.key_layers;
    const auto& keys = *full.config.key_configs;
    const KeyLayer long_layer{[&] {
        auto k = layers[0].keys;
        k.push_back(brinvex::KeyValue::none());
        return k;
    }()};
    // This layer has the accepted length of 64, so it is ignored for its position and not for its
    // size.
    const KeyLayer third{std::vector<brinvex::KeyValue>(64, brinvex::KeyValue::custom(9))};

    struct Case {
        const char* what;
        // An empty optional is an absent list, a different input from a present list without
        // entries; both leave the base as it is.
        std::optional<std::vector<KeyLayer>> layers;
        std::optional<std::vector<KeyConfig>> keys;
        bool keys_apply;
        bool base_applies;
        bool fn_applies;
    };
    const Case cases[] = {
        {"everything", layers, keys, true, true, true},
        {"63 key settings", layers, std::vector<KeyConfig>(keys.begin(), keys.end() - 1), false, true, true},
        {"65 key settings", layers, [&] { auto k = keys; k.push_back({}); return k; }(), false, true, true},
        {"no key settings", layers, std::nullopt, false, true, true},
        {"no layers", std::nullopt, keys, true, false, false},
        {"a base layer of 65", std::vector<KeyLayer>{long_layer, layers[1]}, keys, true, false, true},
        {"a single layer", std::vector<KeyLayer>{layers[0]}, keys, true, true, false},
        {"a third layer is ignored", std::vector<KeyLayer>{layers[0], layers[1], third}, keys, true, true, true},
        {"empty lists", std::vector<KeyLayer>{}, std::vector<KeyConfig>{}, false, false, false},
    };
    const Device source = other_device();
    for (const auto& c : cases) {
        DevicePreset preset = full;
        preset.config.key_layers = c.layers;
        preset.config.key_configs = c.keys;
        const Device applied = load_preset_kb(base, preset);
        // A list that does not apply must leave exactly the values of base. This also catches a
        // partial copy, such as the first 63 entries of a short list.
        EXPECT_EQ(applied.keys, c.keys_apply ? source.keys : base.keys) << c.what;
        EXPECT_EQ(applied.normal_layer, c.base_applies ? source.normal_layer : base.normal_layer) << c.what;
        EXPECT_EQ(applied.fn_layer, c.fn_applies ? source.fn_layer : base.fn_layer) << c.what;
    }
}

// The switch is off both in the base and in the configuration the preset is made from, so a result
// of true can come from neither of them.
TEST(DevicePreset, AnAbsentRapidTriggerSwitchAppliesAsOn) {
    Device base = default_device();
    for (auto& key : base.keys) {
        key.rt_enabled = false;
    }
    DevicePreset preset = gen_preset_kb("p", "Tamsel", base);
    for (auto& key : *preset.config.key_configs) {
        key.rt_enabled.reset();
    }
    for (const auto& key : load_preset_kb(base, preset).keys) {
        EXPECT_TRUE(key.rt_enabled);
    }
}

TEST(DevicePreset, ReadsFromAPresetFileText) {
    // Leaves out rt_enabled, which the object form allows. The array form with four elements is
    // refused below: there the switch must be present, if only as null.
    const std::string keys = R"({"press_percentage":1,"release_percentage":2,"dead_zone":3,"release_dead_zone":4})";
    struct Case {
        const char* what;
        std::string text;
        const char* failure; // null: reads; empty: refused with the parser's own text
    };
    // Integers are judged before they are narrowed: in a std::uint8_t 300 would wrap to 44 and
    // 4294967296 to 0, and both would then pass as settings. A line feed after the value is
    // accepted, a second value is not.
    const Case cases[] = {
        {"lists and serial number absent", R"({"id":"i","name":"n","device":{"device_name":"Tamsel"},"config":{}})",
         nullptr},
        {"extra keys at every level",
         R"({"x":1,"id":"i","name":"n","device":{"device_name":"T","y":[]},"config":{"z":{},"key_configs":[)" + keys +
             "]}}",
         nullptr},
        {"array forms with a null switch", R"(["i","n",["T",null],[null,[[1,2,3,4,null]]]])", nullptr},
        {"a trailing line feed", R"({"id":"i","name":"n","device":{"device_name":"T"},"config":{}})" "\n", nullptr},
        {"a key setting of 255", R"(["i","n",["T",null],[null,[[255,2,3,4,true]]]])", nullptr},
        {"a key setting of 300", R"(["i","n",["T",null],[null,[[300,2,3,4,true]]]])",
         "invalid value: integer `300`, expected u8"},
        {"a key setting of 2^32", R"(["i","n",["T",null],[null,[[1,2,3,4294967296,true]]]])",
         "invalid value: integer `4294967296`, expected u8"},
        {"a negative key setting", R"(["i","n",["T",null],[null,[[1,-1,3,4,true]]]])",
         "invalid value: integer `-1`, expected u8"},
        {"four elements of a key setting", R"(["i","n",["T",null],[null,[[1,2,3,4]]]])",
         "invalid length 4, expected struct KeyConfig with 5 elements"},
        {"a key setting that is a number", R"(["i","n",["T",null],[null,[7]]])",
         "invalid type: integer `7`, expected struct KeyConfig"},
        {"no device name", R"({"id":"i","name":"n","device":{},"config":{}})", "missing field `device_name`"},
        {"a field twice", R"({"id":"i","name":"n","name":"m","device":{"device_name":"T"},"config":{}})",
         "duplicate field `name`"},
        {"a second value", R"({"id":"i","name":"n","device":{"device_name":"T"},"config":{}} {})", ""},
        {"a byte-order mark", "\xEF\xBB\xBF" R"({"id":"i","name":"n","device":{"device_name":"T"},"config":{}})",
         ""},
        {"a keyboard binding outside the key codes", R"(["i","n",["T",null],[[[{"t":"Keyboard","c":200}]],null]])",
         ""},
    };
    for (const auto& c : cases) {
        const auto read = brinvex::json::read_text<DevicePreset>(c.text);
        if (c.failure == nullptr) {
            // The streamed part is evaluated on failure alone, so error() is not called on a
            // successful read.
            EXPECT_TRUE(read.has_value()) << c.what << ": " << read.error();
        } else {
            ASSERT_FALSE(read.has_value()) << c.what;
            if (*c.failure != '\0') {
                EXPECT_EQ(read.error(), c.failure) << c.what;
            }
        }
    }
}

TEST(DevicePreset, WrittenAndReadBackIsTheSame) {
    // The name holds multi-byte UTF-8 and quotation marks, which JSON has to escape. The next two
    // statements cover states that gen_preset_kb does not produce here: a serial number that is
    // present and a switch that is absent.
    DevicePreset preset = gen_preset_kb("名字 \"quoted\"", "Tamsel", other_device());
    preset.device.serial_number = "HS1";
    (*preset.config.key_configs)[3].rt_enabled.reset();
    EXPECT_EQ(brinvex::json::read_text<DevicePreset>(brinvex::json::write(preset)), preset);
}

} // namespace
} // namespace brinvex_configurator::device_preset
