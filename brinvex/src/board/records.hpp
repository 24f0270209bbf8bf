#pragma once
// The configuration records the 64-key keyboard and the v3 pad store: CBOR maps with short keys.
// The two device records have the same fields and differ only in how many keys and binding-table
// entries they hold; each family names its own instance (tamsel/src/cbor.hpp, brinvexv3/src/cbor.hpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>

#include "brinvex/src/cbor/error.hpp"
#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/cbor/writer.hpp"
#include "common/result.hpp"

namespace brinvex::board {

inline constexpr std::size_t kSocdSlots = 5;

struct KeyRTConfig {
    std::uint8_t p = 0;   // press travel
    std::uint8_t r = 0;   // release travel
    std::uint8_t d = 0;   // dead zone
    std::uint8_t rd = 0;  // release dead zone
    bool e = false;       // rapid trigger

    static Result<KeyRTConfig, cbor::Error> deserialize_cbor(std::span<const std::uint8_t> data);

    static constexpr std::string_view cbor_name = "KeyRTConfig";
    static constexpr auto cbor_fields = std::make_tuple(
        cbor::field("p", &KeyRTConfig::p), cbor::field("r", &KeyRTConfig::r), cbor::field("d", &KeyRTConfig::d),
        cbor::field("rd", &KeyRTConfig::rd), cbor::field("e", &KeyRTConfig::e));
    bool operator==(const KeyRTConfig&) const = default;
};

struct SOCDPairConfig {
    std::uint8_t key1 = 0;
    std::uint8_t key2 = 0;

    static Result<SOCDPairConfig, cbor::Error> deserialize_cbor(std::span<const std::uint8_t> data);

    static constexpr std::string_view cbor_name = "SOCDPairConfig";
    static constexpr auto cbor_fields =
        std::make_tuple(cbor::field("1", &SOCDPairConfig::key1), cbor::field("2", &SOCDPairConfig::key2));
    bool operator==(const SOCDPairConfig&) const = default;
};

// `KeyCount` keys with travel settings; a binding table of `KeymapSize` bytes.
template <std::size_t KeyCount, std::size_t KeymapSize>
struct DeviceRecord {
    std::array<KeyRTConfig, KeyCount> ks{};
    std::array<std::uint8_t, KeymapSize> km{};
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
        cbor::field("ks", &DeviceRecord::ks), cbor::byte_table("km", &DeviceRecord::km),
        cbor::field("jet", &DeviceRecord::jet), cbor::field("hr", &DeviceRecord::hr),
        cbor::field("kp", &DeviceRecord::kp), cbor::field("ac", &DeviceRecord::ac),
        cbor::field("hf", &DeviceRecord::hf), cbor::field("mb", &DeviceRecord::mb), cbor::field("c", &DeviceRecord::c),
        cbor::field("spc", &DeviceRecord::spc), cbor::field("so", &DeviceRecord::so));
    bool operator==(const DeviceRecord&) const = default;
};

// Append one map to `out`.
void encode_key(cbor::Bytes& out, const KeyRTConfig& key);
void encode_socd_pair(cbor::Bytes& out, const SOCDPairConfig& pair);

template <std::size_t KeyCount, std::size_t KeymapSize>
cbor::Bytes encode_device(const DeviceRecord<KeyCount, KeymapSize>& device) {
    return cbor::encode(device);
}

// Reads the record from the start of a GetKeyConfig reply's data; bytes after it are ignored.
template <class Record>
Result<Record, cbor::Error> decode_device(std::span<const std::uint8_t> data) {
    return cbor::decode<Record>(data);
}

}  // namespace brinvex::board
