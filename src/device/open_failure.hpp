#pragma once
// Why a listed device could not be opened, said plainly in the log when the reason is a missing
// access right: a HID device node is root's alone until the udev rule shipped with the program
// (packaging/linux/70-brinvex-configurator.rules) gives it to the user at the seat.

#include <optional>
#include <string>

namespace brinvex_configurator::device {

inline constexpr unsigned short kOurVendorId = 0x5D3E;

// The log text for a device of our vendor that could not be opened with the system error
// `error_number`, when that error is a missing access right; nothing otherwise.
[[nodiscard]] std::optional<std::string> permission_problem(const std::string& path, unsigned short vendor_id,
                                                            unsigned short product_id, int error_number);

// Call when opening the listed device at `path` failed: logs the reason at warn level, once per
// device path and run, when it is a missing access right.
void report_open_failure(const std::string& path, unsigned short vendor_id, unsigned short product_id);

}  // namespace brinvex_configurator::device
