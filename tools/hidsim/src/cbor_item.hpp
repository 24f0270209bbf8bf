#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace hidsim {

// Length in bytes of the one well-formed CBOR data item at the start of `bytes`, or nothing when
// the bytes do not begin with one. The firmware uses it to cut the zero bytes off a padded
// configuration write before it stores the record.
std::optional<std::size_t> cbor_item_size(std::span<const std::uint8_t> bytes);

}  // namespace hidsim
