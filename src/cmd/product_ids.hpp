#pragma once
// USB identification of the product line: one vendor id, a product id per family and boot loader.

#include <cstdint>

namespace brinvex_configurator::cmd {

inline constexpr std::uint16_t kVendorId = 0x5D3E;

inline constexpr std::uint16_t kProductId4k = 0xFE07;
inline constexpr std::uint16_t kProductId3k = 0xFE17;
inline constexpr std::uint16_t kProductId21se = 0xFB03;
inline constexpr std::uint16_t kProductIdKb = 0xFB01;
inline constexpr std::uint16_t kProductIdV3 = 0xFB02;
inline constexpr std::uint16_t kProductIdPadBootLoader = 0xFE08;
inline constexpr std::uint16_t kProductIdKbBootLoader = 0xFA00;

}  // namespace brinvex_configurator::cmd
