#pragma once
// The keyboard's configuration records as the device stores them: CBOR maps with short keys, in
// the current form (Device) and the form of the older firmware (DeviceOld, without SOCD slots).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>

#include "brinvex/src/cbor/error.hpp"
#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/cbor/writer.hpp"
#include "brinvex/src/result.hpp"
#include "tamsel/src/config.hpp"

namespace tamsel::cbor {

using brinvex::cbor::Bytes;
using brinvex::cbor::Error;
using brinvex::Result;

inline constexpr std::size_t kSocdSlots = 5;
// The binding table of both layers; tamsel/src/conversions.hpp gives its layout.
inline constexpr std::size_t kKeymapSize = 4 * kKeyCount;

struct KeyRTConfig {
    std::uint8_t p = 0;   // press travel
    std::uint8_t r = 0;   // release travel
    std::uint8_t d = 0;   // dead zone
    std::uint8_t rd = 0;  // release dead zone
    bool e = false;       // rapid trigger

    static Result<KeyRTConfig, Error> deserialize_cbor(std::span<const std::uint8_t> data);

    static constexpr std::string_view cbor_name = "KeyRTConfig";
    static constexpr auto cbor_fields = std::make_tuple(
        brinvex::cbor::field("p", &KeyRTConfig::p), brinvex::cbor::field("r", &KeyRTConfig::r),
        brinvex::cbor::field("d", &KeyRTConfig::d), brinvex::cbor::field("rd", &KeyRTConfig::rd),
        brinvex::cbor::field("e", &KeyRTConfig::e));
    bool operator==(const KeyRTConfig&) const = default;
};

struct SOCDPairConfig {
    std::uint8_t key1 = 0;
    std::uint8_t key2 = 0;

    static Result<SOCDPairConfig, Error> deserialize_cbor(std::span<const std::uint8_t> data);

    static constexpr std::string_view cbor_name = "SOCDPairConfig";
    static constexpr auto cbor_fields = std::make_tuple(brinvex::cbor::field("1", &SOCDPairConfig::key1),
                                                        brinvex::cbor::field("2", &SOCDPairConfig::key2));
    bool operator==(const SOCDPairConfig&) const = default;
};

struct Device {
    std::array<KeyRTConfig, kKeyCount> ks{};
    std::array<std::uint8_t, kKeymapSize> km{};
    std::uint16_t jet = 0;  // debounce time
    bool hr = false;        // high report rate
    bool kp = false;        // bottom-out protection
    bool ac = false;        // automatic calibration
    std::uint8_t hf = 0;    // Hall filter level
    std::uint8_t mb = 0;    // maximum brightness
    std::uint32_t c = 0;    // LED colour 0xFFRRGGBB
    std::uint8_t spc = 0;   // SOCD slots in use; the device may report any value
    std::array<SOCDPairConfig, kSocdSlots> so{};

    static constexpr std::string_view cbor_name = "Device";
    static constexpr auto cbor_fields = std::make_tuple(
        brinvex::cbor::field("ks", &Device::ks), brinvex::cbor::byte_table("km", &Device::km),
        brinvex::cbor::field("jet", &Device::jet), brinvex::cbor::field("hr", &Device::hr),
        brinvex::cbor::field("kp", &Device::kp), brinvex::cbor::field("ac", &Device::ac),
        brinvex::cbor::field("hf", &Device::hf), brinvex::cbor::field("mb", &Device::mb),
        brinvex::cbor::field("c", &Device::c), brinvex::cbor::field("spc", &Device::spc),
        brinvex::cbor::field("so", &Device::so));
    bool operator==(const Device&) const = default;
};

// The record of firmware 0.1.2: the first nine fields of Device.
struct DeviceOld {
    std::array<KeyRTConfig, kKeyCount> ks{};
    std::array<std::uint8_t, kKeymapSize> km{};
    std::uint16_t jet = 0;
    bool hr = false;
    bool kp = false;
    bool ac = false;
    std::uint8_t hf = 0;
    std::uint8_t mb = 0;
    std::uint32_t c = 0;

    static Result<DeviceOld, Error> deserialize_cbor(std::span<const std::uint8_t> data);

    static constexpr std::string_view cbor_name = "DeviceOld";
    static constexpr auto cbor_fields = std::make_tuple(
        brinvex::cbor::field("ks", &DeviceOld::ks), brinvex::cbor::byte_table("km", &DeviceOld::km),
        brinvex::cbor::field("jet", &DeviceOld::jet), brinvex::cbor::field("hr", &DeviceOld::hr),
        brinvex::cbor::field("kp", &DeviceOld::kp), brinvex::cbor::field("ac", &DeviceOld::ac),
        brinvex::cbor::field("hf", &DeviceOld::hf), brinvex::cbor::field("mb", &DeviceOld::mb),
        brinvex::cbor::field("c", &DeviceOld::c));
    bool operator==(const DeviceOld&) const = default;
};

// Append one map to `out`.
void encode_key(Bytes& out, const KeyRTConfig& key);
void encode_socd_pair(Bytes& out, const SOCDPairConfig& pair);

Bytes encode_device(const Device& device);
Bytes encode_device_old(const DeviceOld& device);

// Reads the record from the start of a GetKeyConfig reply's data; bytes after it are ignored.
Result<Device, Error> decode_device(std::span<const std::uint8_t> data);

}  // namespace tamsel::cbor
