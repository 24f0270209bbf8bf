// Which field each written key and each converted entry belongs to (brinvex/testing/field_order.hpp).

#include <gtest/gtest.h>

#include <vector>

#include "brinvex/src/json/key_codecs.hpp"
#include "brinvex/testing/board_field_cases.hpp"
#include "brinvex/testing/field_order.hpp"
#include "brinvexv3/src/cbor.hpp"
#include "brinvexv3/src/config.hpp"
#include "brinvexv3/src/conversions.hpp"

namespace brinvexv3::config {
namespace {

using brinvex::KeyCode;
using brinvex::KeyValue;

// Each field of the v3 pad's configuration alone, as the interface and as the device record hold
// it: the keys and bindings here, the settings both boards share from board_field_cases.hpp.
using Case = field_order::ConversionCase<Device, cbor::Device>;
const std::vector<Case> kDeviceFields = field_order::joined<Case>(
    {
        {"keys", [](Device& d) { d.keys[1].dead_zone = 1; }, [](cbor::Device& r) { r.ks[1].d = 1; }},
        {"layer", [](Device& d) { d.layer[2][1] = KeyValue::keyboard(KeyCode::A); },
         [](cbor::Device& r) { r.km[14 + 2] = 1, r.km[14 + 7 + 2] = 4; }},
    },
    field_order::board_setting_fields<Device, cbor::Device>());

TEST(V3FieldOrder, ConversionBothWays) {
    field_order::expect_conversion_fields(kDeviceFields, device_to_raw, device_from_raw);
}

TEST(V3FieldOrder, WrittenKeys) { field_order::expect_json_fields<Device>(field_order::interface_side(kDeviceFields)); }

}  // namespace
}  // namespace brinvexv3::config
