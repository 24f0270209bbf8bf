#pragma once
// The keyboard's configuration records as the device stores them: CBOR maps with short keys, in
// the current form (Device) and the form of the older firmware (DeviceOld, without SOCD slots).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>

#include "brinvex/src/board/records.hpp"
#include "brinvex/src/cbor/error.hpp"
#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/cbor/writer.hpp"
#include "common/result.hpp"
#include "tamsel/src/config.hpp"

namespace tamsel::cbor {

using brinvex::cbor::Bytes;
using brinvex::cbor::Error;
using brinvex::Result;

using brinvex::board::kSocdSlots;
// The binding table of both layers; tamsel/src/conversions.hpp gives its layout.
inline constexpr std::size_t kKeymapSize = 4 * kKeyCount;

using brinvex::board::KeyRTConfig;
using brinvex::board::SOCDPairConfig;
using Device = brinvex::board::DeviceRecord<kKeyCount, kKeymapSize>;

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
using brinvex::board::encode_key;
using brinvex::board::encode_socd_pair;

Bytes encode_device(const Device& device);
Bytes encode_device_old(const DeviceOld& device);

// Reads the record from the start of a GetKeyConfig reply's data; bytes after it are ignored.
Result<Device, Error> decode_device(std::span<const std::uint8_t> data);

}  // namespace tamsel::cbor
