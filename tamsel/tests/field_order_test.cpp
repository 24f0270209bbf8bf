// Which field each written key and each converted entry belongs to (brinvex/testing/field_order.hpp).

#include <gtest/gtest.h>

#include <vector>

#include "brinvex/src/json/key_codecs.hpp"
#include "brinvex/testing/board_field_cases.hpp"
#include "brinvex/testing/field_order.hpp"
#include "tamsel/src/cbor.hpp"
#include "tamsel/src/config.hpp"
#include "tamsel/src/conversions.hpp"

namespace tamsel::config {
namespace {

using brinvex::KeyCode;
using brinvex::KeyValue;

// Each field of the keyboard's configuration alone, as the interface and as the device record hold
// it: the keys and bindings here, the settings both boards share from board_field_cases.hpp.
using Case = field_order::ConversionCase<Device, cbor::Device>;
const std::vector<Case> kDeviceFields = field_order::joined<Case>(
    {
        {"keys", [](Device& d) { d.keys[1].dead_zone = 1; }, [](cbor::Device& r) { r.ks[1].d = 1; }},
        {"normal_layer", [](Device& d) { d.normal_layer[2] = KeyValue::keyboard(KeyCode::A); },
         [](cbor::Device& r) { r.km[2] = 1, r.km[64 + 2] = 4; }},
        {"fn_layer", [](Device& d) { d.fn_layer[2] = KeyValue::keyboard(KeyCode::A); },
         [](cbor::Device& r) { r.km[128 + 2] = 1, r.km[192 + 2] = 4; }},
    },
    field_order::board_setting_fields<Device, cbor::Device>());

TEST(KeyboardFieldOrder, ConversionBothWays) {
    field_order::expect_conversion_fields(kDeviceFields, device_to_raw, device_from_raw);
}

TEST(KeyboardFieldOrder, WrittenKeys) {
    field_order::expect_json_fields<Device>(field_order::interface_side(kDeviceFields));
    field_order::expect_cbor_fields<cbor::DeviceOld>({
        {"ks", [](cbor::DeviceOld& v) { v.ks[0].p = 1; }},
        {"km", [](cbor::DeviceOld& v) { v.km[0] = 1; }},
        {"jet", [](cbor::DeviceOld& v) { v.jet = 1; }},
        {"hr", [](cbor::DeviceOld& v) { v.hr = true; }},
        {"kp", [](cbor::DeviceOld& v) { v.kp = true; }},
        {"ac", [](cbor::DeviceOld& v) { v.ac = true; }},
        {"hf", [](cbor::DeviceOld& v) { v.hf = 1; }},
        {"mb", [](cbor::DeviceOld& v) { v.mb = 1; }},
        {"c", [](cbor::DeviceOld& v) { v.c = 1; }},
    });
}

}  // namespace
}  // namespace tamsel::config
