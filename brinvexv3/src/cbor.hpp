#pragma once
// The v3 pad's configuration record as the device stores it: a CBOR map with short keys.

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
#include "brinvexv3/src/config.hpp"

namespace brinvexv3::cbor {

using brinvex::Result;
using brinvex::cbor::Bytes;
using brinvex::cbor::Error;

inline constexpr std::size_t kSocdSlots = 5;
// The binding table of seven keys on three layers; brinvexv3/src/conversions.hpp gives its layout.
inline constexpr std::size_t kKeymapSize = 2 * kBoundKeyCount * kLayerCount;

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
    std::array<KeyRTConfig, kHallKeyCount> ks{};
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

// Append one map to `out`.
void encode_key(Bytes& out, const KeyRTConfig& key);
void encode_socd_pair(Bytes& out, const SOCDPairConfig& pair);

Bytes encode_device(const Device& device);

// Reads the record from the start of a GetKeyConfig reply's data; bytes after it are ignored.
Result<Device, Error> decode_device(std::span<const std::uint8_t> data);

}  // namespace brinvexv3::cbor
