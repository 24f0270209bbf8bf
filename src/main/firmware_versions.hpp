#pragma once
// The firmware versions the interface supports, per family, newest first.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brinvex_configurator::main {

inline constexpr std::array<std::string_view, 1> kFirmware4k{"0.1.1"};
inline constexpr std::array<std::string_view, 1> kFirmware3k{"0.1.1"};
inline constexpr std::array<std::string_view, 1> kFirmware21se{"0.1.2"};
inline constexpr std::array<std::string_view, 2> kFirmwareKb{"0.1.3", "0.1.2"};
inline constexpr std::array<std::string_view, 1> kFirmwareV3{"0.1.3"};

// The body of a firmware-version list command.
template <const auto& List>
std::vector<std::string> firmware_versions() {
    return {List.begin(), List.end()};
}

} // namespace brinvex_configurator::main
