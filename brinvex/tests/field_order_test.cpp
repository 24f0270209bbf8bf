// Which field each written key belongs to, for the records shared by several families: each field
// set alone must change the entry under its own key and no other (brinvex/testing/field_order.hpp).

#include <gtest/gtest.h>

#include "brinvex/src/board/key_config.hpp"
#include "brinvex/src/board/records.hpp"
#include "brinvex/src/json/device_path_codec.hpp"
#include "brinvex/src/pad/config_types.hpp"
#include "brinvex/src/pad/raw_records.hpp"
#include "brinvex/src/records.hpp"
#include "brinvex/testing/field_order.hpp"

namespace brinvex {
namespace {

using field_order::expect_cbor_fields;
using field_order::expect_json_fields;

// Members of one type can be swapped in a field list and still compile, and a round trip would
// still succeed because reading and writing share the mistake. Setting one member at a time
// reveals such a swap. Each setter has to assign something other than the default, or the written
// entry would not change.
TEST(FieldOrder, SharedInterfaceRecords) {
    expect_json_fields<Rgb>({
        {"red", [](Rgb& v) { v.red = 1; }},
        {"green", [](Rgb& v) { v.green = 1; }},
        {"blue", [](Rgb& v) { v.blue = 1; }},
    });
    // These pairs write the keys "key1" and "key2", while the device record `SOCDPairConfig`
    // further down uses "1" and "2".
    expect_json_fields<SOCDKeyPairs>({
        {"key1", [](SOCDKeyPairs& v) { v.key1 = 1; }},
        {"key2", [](SOCDKeyPairs& v) { v.key2 = 1; }},
    });
    // The record mixes numbers, texts and a path. The vendor and product ids are neighbours that a
    // swap would hide, as are the name and version texts. `serial_number` is optional, so
    // assigning any text turns null into a string.
    expect_json_fields<DeviceInfoSerdi>({
        {"path", [](DeviceInfoSerdi& v) { v.path.bytes = "a"; }},
        {"vendor_id", [](DeviceInfoSerdi& v) { v.vendor_id = 1; }},
        {"product_id", [](DeviceInfoSerdi& v) { v.product_id = 1; }},
        {"interface_number", [](DeviceInfoSerdi& v) { v.interface_number = 1; }},
        {"device_name", [](DeviceInfoSerdi& v) { v.device_name = "a"; }},
        {"firmware_version", [](DeviceInfoSerdi& v) { v.firmware_version = "a"; }},
        {"serial_number", [](DeviceInfoSerdi& v) { v.serial_number = ""; }},
    });
    // `light` is set to false where the others are set to true, because the setter must move the
    // member away from its default.
    expect_json_fields<DeviceStatus>({
        {"key", [](DeviceStatus& v) { v.key = true; }},
        {"light", [](DeviceStatus& v) { v.light = false; }},
        {"hall", [](DeviceStatus& v) { v.hall = true; }},
        {"enabled", [](DeviceStatus& v) { v.enabled = true; }},
    });
    // A value of 1 is enough for each of the four, since only the change of the entry matters and
    // not whether the number is realistic.
    expect_json_fields<KeyDebugRecord>({
        {"adc_value", [](KeyDebugRecord& v) { v.adc_value = 1; }},
        {"linear_value", [](KeyDebugRecord& v) { v.linear_value = 1; }},
        {"press_percentage", [](KeyDebugRecord& v) { v.press_percentage = 1; }},
        {"key_state", [](KeyDebugRecord& v) { v.key_state = 1; }},
    });
    // Three numbers with similar names, where a mix-up of minimum and maximum would otherwise go
    // unnoticed.
    expect_json_fields<HallRange>({
        {"adc_min", [](HallRange& v) { v.adc_min = 1; }},
        {"adc_max", [](HallRange& v) { v.adc_max = 1; }},
        {"hall_middle", [](HallRange& v) { v.hall_middle = 1; }},
    });
    // Changing one member of the first element is enough to alter the whole "key" entry. The
    // button state is a single value here.
    expect_json_fields<DebugValue3k>({
        {"key", [](DebugValue3k& v) { v.key[0].key_state = 1; }},
        {"btn", [](DebugValue3k& v) { v.btn = 1; }},
    });
    // Close to the record above, but the keys are the plurals "keys" and "btns", and the buttons
    // form an array.
    expect_json_fields<DebugValue21se>({
        {"keys", [](DebugValue21se& v) { v.keys[0].key_state = 1; }},
        {"btns", [](DebugValue21se& v) { v.btns[0] = 1; }},
    });
}

TEST(FieldOrder, SharedConfigurationRecords) {
    using HallKey = pad::HallKey<pad::KeyConfigName>;
    // `dead_zone` and the two percentages could be exchanged without a type error. For `key_data`
    // the first slot stands for the whole array.
    expect_json_fields<HallKey>({
        {"press_percentage", [](HallKey& v) { v.press_percentage = 1; }},
        {"release_percentage", [](HallKey& v) { v.release_percentage = 1; }},
        {"dead_zone", [](HallKey& v) { v.dead_zone = 1; }},
        {"key_data", [](HallKey& v) { v.key_data[0] = KeyCode::A; }},
    });
    using Light = pad::FourFieldLight<pad::LightingMode<10>>;
    // The mode is an enumeration, so its setter picks a named mode that must differ from the
    // default one. One colour channel of the first entry is enough to change `led_colors`.
    expect_json_fields<Light>({
        {"led_colors", [](Light& v) { v.led_colors[0].red = 1; }},
        {"lighting_mode", [](Light& v) { v.lighting_mode = pad::LightingModeName::Solid; }},
        {"max_brightness", [](Light& v) { v.max_brightness = 1; }},
        {"sleep_time", [](Light& v) { v.sleep_time = 1; }},
    });
    // This record has two dead zones, and `release_dead_zone` has no counterpart in the `HallKey`
    // list above.
    expect_json_fields<board::KeyConfig>({
        {"press_percentage", [](board::KeyConfig& v) { v.press_percentage = 1; }},
        {"release_percentage", [](board::KeyConfig& v) { v.release_percentage = 1; }},
        {"dead_zone", [](board::KeyConfig& v) { v.dead_zone = 1; }},
        {"release_dead_zone", [](board::KeyConfig& v) { v.release_dead_zone = 1; }},
        {"rt_enabled", [](board::KeyConfig& v) { v.rt_enabled = true; }},
    });
}

// Entries with two names give the key as written first and then the name of the member that the
// setter changes. Entries with one name give just the key. The short keys are what the device
// exchanges, so renaming a member must leave them as they are.
TEST(FieldOrder, SharedDeviceRecords) {
    expect_cbor_fields<pad::raw::KeyRTConfig>({
        {"pp", "PressPercentage", [](pad::raw::KeyRTConfig& v) { v.PressPercentage = 1; }},
        {"rp", "ReleasePercentage", [](pad::raw::KeyRTConfig& v) { v.ReleasePercentage = 1; }},
        {"dz", "DeadZone", [](pad::raw::KeyRTConfig& v) { v.DeadZone = 1; }},
        {"kd", "KeyData", [](pad::raw::KeyRTConfig& v) { v.KeyData[0] = 1; }},
    });
    // The key "km" stands for the light mode here, while in the `Device` record below the same key
    // holds an array. Keys have a meaning only within their own record.
    expect_cbor_fields<pad::raw::SeLight>({
        {"c", "led_colors", [](pad::raw::SeLight& v) { v.led_colors[0] = 1; }},
        {"km", "led_mode", [](pad::raw::SeLight& v) { v.led_mode = 1; }},
        {"mb", "max_brightness", [](pad::raw::SeLight& v) { v.max_brightness = 1; }},
        {"st", "sleep_time", [](pad::raw::SeLight& v) { v.sleep_time = 1; }},
    });
    // Here the keys equal the member names. "r", "d" and "rd" are easy to mix up when the field
    // list is edited.
    expect_cbor_fields<board::KeyRTConfig>({
        {"p", [](board::KeyRTConfig& v) { v.p = 1; }},
        {"r", [](board::KeyRTConfig& v) { v.r = 1; }},
        {"d", [](board::KeyRTConfig& v) { v.d = 1; }},
        {"rd", [](board::KeyRTConfig& v) { v.rd = 1; }},
        {"e", [](board::KeyRTConfig& v) { v.e = true; }},
    });
    // The keys are digits written as text and differ from the member names, so the link between
    // "1" and `key1` exists only in the field list.
    expect_cbor_fields<board::SOCDPairConfig>({
        {"1", [](board::SOCDPairConfig& v) { v.key1 = 1; }},
        {"2", [](board::SOCDPairConfig& v) { v.key2 = 1; }},
    });
    using Device = board::DeviceRecord<4, 42>;
    // `hr`, `kp` and `ac` are three flags in a row, and `jet`, `hf`, `mb`, `c` and `spc` all
    // accept a plain number, so a swap among either group compiles. For the array members one
    // element is enough to change the entry.
    expect_cbor_fields<Device>({
        {"ks", [](Device& v) { v.ks[0].p = 1; }},
        {"km", [](Device& v) { v.km[0] = 1; }},
        {"jet", [](Device& v) { v.jet = 1; }},
        {"hr", [](Device& v) { v.hr = true; }},
        {"kp", [](Device& v) { v.kp = true; }},
        {"ac", [](Device& v) { v.ac = true; }},
        {"hf", [](Device& v) { v.hf = 1; }},
        {"mb", [](Device& v) { v.mb = 1; }},
        {"c", [](Device& v) { v.c = 1; }},
        {"spc", [](Device& v) { v.spc = 1; }},
        {"so", [](Device& v) { v.so[0].key1 = 1; }},
    });
}

}  // namespace
}  // namespace brinvex
