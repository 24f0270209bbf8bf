#pragma once
// Small records shared by several device families and commands: a colour, an SOCD key pair, a
// device-list entry, a device's status, live key readings and calibration ranges. Their JSON form
// comes from their field tables (brinvex/src/fields.hpp, brinvex/src/json/json.hpp); the device
// path needs brinvex/src/json/device_path_codec.hpp besides.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "brinvex/src/fields.hpp"

namespace brinvex {

// One colour.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static constexpr std::string_view type_name = "Rgb";
    static constexpr auto fields = std::make_tuple(field("red", &Rgb::red), field("green", &Rgb::green),
                                                   field("blue", &Rgb::blue));
    bool operator==(const Rgb&) const = default;
};

// A pair of opposing keys, by key index.
struct SOCDKeyPairs {
    std::uint8_t key1 = 0;
    std::uint8_t key2 = 0;

    static constexpr std::string_view type_name = "SOCDKeyPairs";
    static constexpr auto fields = std::make_tuple(field("key1", &SOCDKeyPairs::key1),
                                                   field("key2", &SOCDKeyPairs::key2));
    bool operator==(const SOCDKeyPairs&) const = default;
};

// The HID library's device path: its bytes without the terminating zero byte. It holds no zero
// byte; the JSON reader refuses one.
struct DevicePath {
    std::string bytes;
    bool operator==(const DevicePath&) const = default;
};

// One entry of the device list, as `device_list` answers it and `connect_device` takes it back.
struct DeviceInfoSerdi {
    DevicePath path;
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::int32_t interface_number = 0;
    std::string device_name;
    std::string firmware_version;
    std::optional<std::string> serial_number;

    static constexpr std::string_view type_name = "DeviceInfoSerdi";
    static constexpr auto fields = std::make_tuple(
        field("path", &DeviceInfoSerdi::path), field("vendor_id", &DeviceInfoSerdi::vendor_id),
        field("product_id", &DeviceInfoSerdi::product_id),
        field("interface_number", &DeviceInfoSerdi::interface_number),
        field("device_name", &DeviceInfoSerdi::device_name),
        field("firmware_version", &DeviceInfoSerdi::firmware_version),
        field("serial_number", &DeviceInfoSerdi::serial_number));
    bool operator==(const DeviceInfoSerdi&) const = default;
};

// The flags a device reports. `light` is absent for the keyboard and the v3 pad.
struct DeviceStatus {
    bool key = false;
    std::optional<bool> light;
    bool hall = false;
    bool enabled = false;

    static constexpr std::string_view type_name = "DeviceStatus";
    static constexpr auto fields = std::make_tuple(field("key", &DeviceStatus::key), field("light", &DeviceStatus::light),
                                                   field("hall", &DeviceStatus::hall),
                                                   field("enabled", &DeviceStatus::enabled));
    bool operator==(const DeviceStatus&) const = default;
};

// One key's live reading.
struct KeyDebugRecord {
    std::uint16_t adc_value = 0;
    std::uint16_t linear_value = 0;
    float press_percentage = 0;
    std::uint8_t key_state = 0;  // 0 pressed, 1 released, 2 calibrating

    static constexpr std::string_view type_name = "KeyDebugRecord";
    static constexpr auto fields = std::make_tuple(
        field("adc_value", &KeyDebugRecord::adc_value), field("linear_value", &KeyDebugRecord::linear_value),
        field("press_percentage", &KeyDebugRecord::press_percentage),
        field("key_state", &KeyDebugRecord::key_state));
    bool operator==(const KeyDebugRecord&) const = default;
};

// One key's calibration range.
struct HallRange {
    std::uint16_t adc_min = 0;
    std::uint16_t adc_max = 0;
    std::uint16_t hall_middle = 0;

    static constexpr std::string_view type_name = "HallRange";
    static constexpr auto fields = std::make_tuple(field("adc_min", &HallRange::adc_min),
                                                   field("adc_max", &HallRange::adc_max),
                                                   field("hall_middle", &HallRange::hall_middle));
    bool operator==(const HallRange&) const = default;
};

// Live values of the SE v2 pad: its three Hall keys and the side button's state.
struct DebugValue3k {
    std::array<KeyDebugRecord, 3> key{};
    std::uint8_t btn = 0;

    static constexpr std::string_view type_name = "DebugValue3k";
    static constexpr auto fields = std::make_tuple(field("key", &DebugValue3k::key), field("btn", &DebugValue3k::btn));
    bool operator==(const DebugValue3k&) const = default;
};

// Live values of the SE v2.1 pad: its three Hall keys and the states of its three plain keys.
struct DebugValue21se {
    std::array<KeyDebugRecord, 3> keys{};
    std::array<std::uint8_t, 3> btns{};

    static constexpr std::string_view type_name = "DebugValue21se";
    static constexpr auto fields = std::make_tuple(field("keys", &DebugValue21se::keys),
                                                   field("btns", &DebugValue21se::btns));
    bool operator==(const DebugValue21se&) const = default;
};

}  // namespace brinvex
