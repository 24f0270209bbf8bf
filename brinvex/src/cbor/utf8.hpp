#pragma once
// Strict UTF-8 check (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.

#include <cstdint>
#include <span>

namespace brinvex::cbor {

bool is_valid_utf8(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace brinvex::cbor
