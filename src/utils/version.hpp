#pragma once
// Dotted version texts ("1.10.2") and their order.

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace brinvex_configurator::utils {

// The numbers of a text made of one or more ASCII digits and any number of groups of a dot and one or
// more digits, nothing else (no sign, blank, empty part or line break). Leading zeros are allowed.
// Nothing for any other text, and for a part above the unsigned 64-bit range.
[[nodiscard]] std::optional<std::vector<std::uint64_t>> parse_version(std::string_view text);

// The order of a relative to b, part by part, a missing part counting as 0 (1.1 equals 1.1.0).
// A text that does not parse is equal to every text, so this is no consistent order over such
// texts: sort with utils::stable_sort, never with the standard sorts.
[[nodiscard]] std::weak_ordering compare_version(std::string_view a, std::string_view b);

}  // namespace brinvex_configurator::utils
