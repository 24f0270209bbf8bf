#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hidsim {

inline constexpr std::uint16_t vendor_id = 0x5D3E;

enum class Family { Pad4k, SeV2, SeV21, Keyboard, V3, PadBootLoader, KeyboardBootLoader };

struct FamilyInfo {
  Family family;
  std::string_view tag;             // as written in HIDSIM_DEVICES and control commands
  std::uint16_t product_id;
  std::string_view device_name;     // what the firmware answers to GetDeviceName
  std::string_view product_string;  // the USB product string
  std::string_view default_version;
  bool boot_loader;
};

const FamilyInfo& family_info(Family family);
std::optional<Family> family_from_tag(std::string_view tag);
// The boot loader a family's firmware erase leads to, and the firmware a boot loader starts.
Family boot_loader_of(Family family);
Family firmware_of_boot_loader(Family boot_loader);

// One attached device as described by "tag[@version][+option...]", for example "kb@0.1.2+fresh".
struct DeviceSetup {
  Family family = Family::Pad4k;
  std::string version;
  std::optional<std::string> serial;
  bool fresh = false;   // nothing stored, keys not calibrated
  bool single = false;  // only the vendor interface, no keyboard interface beside it
  std::chrono::milliseconds calibration{1500};
};

// Throws std::invalid_argument with a readable text for an unknown tag or option.
DeviceSetup parse_device_setup(std::string_view text);
// A comma-separated list; blanks around the entries are ignored, empty entries skipped.
std::vector<DeviceSetup> parse_device_list(std::string_view text);

// The list attached when HIDSIM_DEVICES is not set: one device of every family.
inline constexpr std::string_view default_device_list = "4k,3k,21se,kb,v3";

}  // namespace hidsim
