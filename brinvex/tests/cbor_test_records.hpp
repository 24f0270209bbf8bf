#pragma once
// Records shaped like the board family's device records (per-key record, SOCD slot, the v3 pad's
// whole record), for the CBOR engine's tests and fuzz target. The families declare their real
// records in their own libraries.

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "brinvex/src/cbor/record.hpp"

namespace cbor_test {

struct KeyRTConfig {
  std::uint8_t p = 0;
  std::uint8_t r = 0;
  std::uint8_t d = 0;
  std::uint8_t rd = 0;
  bool e = false;

  friend bool operator==(const KeyRTConfig&, const KeyRTConfig&) = default;

  static constexpr std::string_view cbor_name = "KeyRTConfig";
  static constexpr auto cbor_fields = std::make_tuple(
      brinvex::cbor::field("p", &KeyRTConfig::p), brinvex::cbor::field("r", &KeyRTConfig::r),
      brinvex::cbor::field("d", &KeyRTConfig::d), brinvex::cbor::field("rd", &KeyRTConfig::rd),
      brinvex::cbor::field("e", &KeyRTConfig::e));
};

struct SOCDPairConfig {
  std::uint8_t key1 = 0;
  std::uint8_t key2 = 0;

  friend bool operator==(const SOCDPairConfig&, const SOCDPairConfig&) = default;

  static constexpr std::string_view cbor_name = "SOCDPairConfig";
  static constexpr auto cbor_fields = std::make_tuple(brinvex::cbor::field("1", &SOCDPairConfig::key1),
                                                      brinvex::cbor::field("2", &SOCDPairConfig::key2));
};

struct Device {
  std::array<KeyRTConfig, 4> ks{};
  std::array<std::uint8_t, 42> km{};
  std::uint16_t jet = 0;
  bool hr = false;
  bool kp = false;
  bool ac = false;
  std::uint8_t hf = 0;
  std::uint8_t mb = 0;
  std::uint32_t c = 0;
  std::uint8_t spc = 0;
  std::array<SOCDPairConfig, 5> so{};

  friend bool operator==(const Device&, const Device&) = default;

  static constexpr std::string_view cbor_name = "Device";
  static constexpr auto cbor_fields = std::make_tuple(
      brinvex::cbor::field("ks", &Device::ks), brinvex::cbor::byte_table("km", &Device::km),
      brinvex::cbor::field("jet", &Device::jet), brinvex::cbor::field("hr", &Device::hr),
      brinvex::cbor::field("kp", &Device::kp), brinvex::cbor::field("ac", &Device::ac),
      brinvex::cbor::field("hf", &Device::hf), brinvex::cbor::field("mb", &Device::mb),
      brinvex::cbor::field("c", &Device::c), brinvex::cbor::field("spc", &Device::spc),
      brinvex::cbor::field("so", &Device::so));
};

// The examples the reader and writer tests share: one key, and the record with four of it.
inline const KeyRTConfig example_key{16, 16, 30, 0, true};

inline Device example_device() {
  Device device;
  device.ks.fill(example_key);
  const std::uint8_t codes[] = {0x1D, 0x1B, 0x06, 0x19, 0x14, 0x1A, 0x08};
  for (std::size_t i = 0; i < 7; ++i) {
    device.km[i] = 1;
    device.km[7 + i] = codes[i];
  }
  device.jet = 120;
  device.hr = device.kp = device.ac = true;
  device.hf = 1;
  device.mb = 50;
  device.c = 0xFFFFFFFF;
  device.spc = 1;
  return device;
}

}  // namespace cbor_test
