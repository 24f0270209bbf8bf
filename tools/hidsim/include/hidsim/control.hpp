#pragma once

// In-process control of the simulated devices, for tests that link hidsim in place of hidapi.
// Everything here is also reachable from outside the process through hidsim-ctl (see README.md).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#define HIDSIM_API __attribute__((visibility("default")))

namespace hidsim {

struct DeviceView {
  std::string id;       // "4k-1", "kb-2": stays the same across restarts and boot-loader visits
  std::string tag;      // what the device shows as now: "4k", "3k", "21se", "kb", "v3", "iap", "kb-iap"
  std::uint16_t product_id = 0;
  std::string name;     // the device name its firmware reports (the fixed name for a boot loader)
  std::string version;  // firmware version, "IAP" for a boot loader
  std::string serial;   // empty for a boot loader
  std::vector<std::string> paths;  // its HID interfaces; empty while it is off the bus
  std::size_t arrivals = 0;        // how often it has come onto the bus: each restart adds one
};

// Attaches one device described as in HIDSIM_DEVICES ("kb@0.1.2+fresh") and answers its id.
// Throws std::invalid_argument for an unknown device or option.
HIDSIM_API std::string attach(std::string_view setup);
// Detaches a device given by id, path or tag; false when none matches.
HIDSIM_API bool detach(std::string_view target);
// Detaches every device, forgets the violations and attaches the comma-separated list.
HIDSIM_API void reset(std::string_view device_list = {});
HIDSIM_API std::vector<DeviceView> devices();

// Injects a fault into a device: "silent", "vanish", "wrong-id", "wrong-id=N", "bad-cbor",
// "fail=REQUEST", "fail=REQUEST:N", "fail=REQUEST:vanish" or "none" (see README.md). Throws
// std::invalid_argument for an unknown device or fault.
HIDSIM_API void inject_fault(std::string_view target, std::string_view fault);

// Protocol violations of the host seen since the start or the last clear.
HIDSIM_API std::size_t violation_count();
HIDSIM_API std::vector<std::string> violations();
HIDSIM_API void clear_violations();

// The image the device's boot loader held when the last upload ended; empty when none did.
HIDSIM_API std::vector<std::uint8_t> uploaded_image(std::string_view target);

// Starts writing the wire trace to `path` (an empty path stops it); false when it cannot be opened.
HIDSIM_API bool set_trace(const std::string& path);

// Runs one text command of hidsim-ctl and answers its output.
HIDSIM_API std::string command(std::string_view line);

}  // namespace hidsim
