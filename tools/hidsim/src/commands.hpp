#pragma once

#include <string>
#include <string_view>

namespace hidsim {

class Bus;

// The text commands shared by hidsim-ctl (over the control socket) and hidsim::command. Answers
// the output; an answer that begins with "error:" reports a failure.
std::string run_command(Bus& bus, std::string_view line);

// A device string (serial number, product name) as ASCII, '?' for any other character.
std::string narrow(const std::wstring& text);

// Applies a fault by name to the device `target`. Throws std::invalid_argument.
void apply_fault(Bus& bus, std::string_view target, std::string_view fault);

inline constexpr std::string_view command_help =
    "commands:\n"
    "  list                       attached devices: id, shown as, product id, version, serial, paths\n"
    "  attach SETUP[,SETUP...]    attach devices, e.g. attach kb@0.1.2+fresh\n"
    "  detach TARGET|all          detach a device by id (kb-1), path or tag (kb)\n"
    "  fault TARGET FAULT         silent | vanish | wrong-id[=N] | bad-cbor | fail=REQUEST[:ID|:vanish] | none\n"
    "  state TARGET               status flags, calibration and loaded and saved records as JSON\n"
    "  set-status TARGET FLAG=0|1...  set key, light, hall, enabled\n"
    "  key TARGET KEY SETTING...  hold a key: travel=PERCENT adc=N linear=N state=STATE; or auto\n"
    "  violations                 count of protocol violations, then the latest ones\n"
    "  clear-violations           forget the violations seen so far\n"
    "  trace PATH|off             write the wire trace to PATH, or stop it\n";

}  // namespace hidsim
