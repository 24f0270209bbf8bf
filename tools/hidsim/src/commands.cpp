/*
 * Turns one line of text into an operation on the bus and its result into text. The line is split
 * into words, the bus is locked and brought up to date, and the first word together with the
 * number of words selects the branch. Invalid arguments are thrown by the helpers and become an
 * "error:" answer in one place. Fault injection is a function of its own that also serves callers
 * who hold the lock already.
 */
#include "commands.hpp"

#include <mutex>
#include <span>
#include <stdexcept>

#include "bus.hpp"
#include "firmware_commands.hpp"
#include "request_failure.hpp"
#include "setting_text.hpp"

namespace hidsim {
namespace {

// The words are views into `line`, so its text must outlive them. A run of separators counts as
// one, and a trailing newline adds no empty word.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r' || line[pos] == '\n')) {
      ++pos;
    }
    const auto start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r' && line[pos] != '\n') {
      ++pos;
    }
    if (pos > start) {
      out.push_back(line.substr(start, pos - start));
    }
  }
  return out;
}

// Builds one line of the listing, without a newline. It reports the family the device shows at the
// moment, which can be its boot loader.
std::string describe(const Unit& unit) {
  const auto& info = family_info(unit.presenting());
  char pid[8];
  std::snprintf(pid, sizeof pid, "%04x", info.product_id);
  std::string line = unit.id() + " " + std::string(info.tag) + " " + pid + " " + unit.version();
  const auto serial = narrow(unit.serial());
  // A missing serial is printed as "-", so that the fields behind it keep their place.
  line += " " + (serial.empty() ? std::string("-") : serial);
  if (unit.nodes().empty()) {
    line += " (off the bus)";
  }
  for (const auto& node : unit.nodes()) {
    line += " " + node->path;
  }
  return line;
}

}  // namespace

std::string narrow(const std::wstring& text) {
  std::string out;
  for (const auto c : text) {
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return out;
}

// Expects the bus mutex to be held and does not lock it. Faults are stored on the unit and add up:
// setting one leaves the others as they are, until "none" resets them.
void apply_fault(Bus& bus, std::string_view target, std::string_view fault) {
  auto* unit = bus.find(target);
  if (unit == nullptr) {
    throw std::invalid_argument("no device " + std::string(target));
  }
  auto& faults = unit->faults();
  if (fault == "silent") {
    faults.silent = true;
  } else if (fault == "vanish") {
    faults.vanish = true;
  } else if (fault == "wrong-id" || fault.starts_with("wrong-id=")) {
    // "wrong-id=" has 9 characters, so "wrong-id=7" parses the "7" from index 9 on, while
    // "wrong-id" and "wrong-id=" without a number fall back to id_bad.
    const auto id = fault.size() > 9 ? parse_unsigned(fault.substr(9), 255) : std::optional<unsigned>(id_bad);
    if (!id) {
      throw std::invalid_argument("wrong-id takes a packet id from 0 to 255");
    }
    faults.wrong_id = static_cast<std::uint8_t>(*id);
  } else if (fault == "bad-cbor") {
    unit_with_firmware(bus, target).firmware()->corrupt_records();
  } else if (fault.starts_with("fail=")) {
    const auto family = unit_with_firmware(bus, target).firmware_family();
    // Request names are parsed with regard to the kind of device, taken from the firmware's family
    // because the presented one may be a boot loader.
    const bool board = family == Family::Keyboard || family == Family::V3;
    // Appended, not assigned: several "fail=" faults can be pending on one device.
    faults.failing.push_back(parse_request_failure(fault.substr(5), board));
  } else if (fault == "none") {
    faults = Faults{};
  } else {
    throw std::invalid_argument("unknown fault '" + std::string(fault) +
                                "' (known: silent, vanish, wrong-id[=N], bad-cbor, fail=REQUEST[:ID|:vanish], none)");
  }
  // Reached only when the fault was accepted; the branches that refuse one have thrown by then.
  bus.trace.line('E', unit->id(), "fault " + std::string(fault));
}

// Takes the bus mutex itself, so the caller must not hold it. It stays locked for the whole
// command, which keeps the units and nodes that are walked for the answer from changing.
std::string run_command(Bus& bus, std::string_view line) {
  const auto args = words(line);
  std::lock_guard lock(bus.mutex);
  // Runs due events first, so that a device whose restart is due is seen in its new state.
  bus.tick();
  try {
    if (args.empty() || args[0] == "help") {
      return std::string(command_help);
    }
    if (args[0] == "list" && args.size() == 1) {
      std::string out;
      for (const auto& unit : bus.units()) {
        out += describe(*unit) + "\n";
      }
      return out;
    }
    if (args[0] == "attach" && args.size() == 2) {
      std::string out;
      // The whole list is parsed before the first device is attached, so one bad entry leaves the
      // bus unchanged.
      for (const auto& setup : parse_device_list(args[1])) {
        out += describe(bus.attach(setup)) + "\n";
      }
      return out;
    }
    if (args[0] == "detach" && args.size() == 2) {
      if (args[1] == "all") {
        bus.detach_all();
        return "ok\n";
      }
      return bus.detach(args[1]) ? "ok\n" : "error: no device " + std::string(args[1]) + "\n";
    }
    if (args[0] == "fault" && args.size() == 3) {
      apply_fault(bus, args[1], args[2]);
      return "ok\n";
    }
    if (args[0] == "state" && args.size() == 2) {
      return device_state(bus, args[1]);
    }
    if (args[0] == "set-status" && args.size() >= 3) {
      // The words after the target are passed on as a span, without a copy; at least one is
      // required by the size check.
      set_status(bus, args[1], std::span(args).subspan(2));
      return "ok\n";
    }
    if (args[0] == "key" && args.size() >= 4) {
      hold_key(bus, args[1], args[2], std::span(args).subspan(3));
      return "ok\n";
    }
    if (args[0] == "violations" && args.size() == 1) {
      std::string out = std::to_string(bus.violation_count()) + "\n";
      for (const auto& v : bus.violations()) {
        out += v + "\n";
      }
      return out;
    }
    if (args[0] == "clear-violations" && args.size() == 1) {
      bus.clear_violations();
      return "ok\n";
    }
    if (args[0] == "trace" && args.size() == 2) {
      const std::string path = args[1] == "off" ? std::string() : std::string(args[1]);
      return bus.trace.open(path) ? "ok\n" : "error: cannot write " + path + "\n";
    }
  } catch (const std::invalid_argument& e) {
    return std::string("error: ") + e.what() + "\n";
  }
  // Also reached by a known command with the wrong number of words, such as "list kb".
  return "error: unknown command; " + std::string(command_help);
}

}  // namespace hidsim
