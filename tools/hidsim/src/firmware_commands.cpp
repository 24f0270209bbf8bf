/*
 * Carries out control commands on one device's firmware. Each command resolves its target through
 * unit_with_firmware before it parses any settings, so an unknown device is reported first. The
 * two commands that change something write their trace line last, so a change that throws leaves
 * none.
 */
#include "firmware_commands.hpp"

#include <stdexcept>

#include "bus.hpp"
#include "key_readings.hpp"
#include "setting_text.hpp"
#include "state_json.hpp"
#include "status_flags.hpp"

namespace hidsim {
namespace {

std::string joined(std::span<const std::string_view> words) {
  std::string out;
  for (const auto word : words) {
    out += (out.empty() ? "" : " ") + std::string(word);
  }
  return out;
}

}  // namespace

Unit& unit_with_firmware(Bus& bus, std::string_view target) {
  auto* unit = bus.find(target);
  if (unit == nullptr) {
    throw std::invalid_argument("no device " + std::string(target));
  }
  // A device that entered its boot loader from a normal family passes, because its set-up family
  // still differs from a boot loader's.
  if (family_info(unit->setup().family).boot_loader && unit->setup().family == unit->presenting()) {
    throw std::invalid_argument("a boot loader keeps no records");
  }
  return *unit;
}

std::string device_state(Bus& bus, std::string_view target) {
  auto& unit = unit_with_firmware(bus, target);
  return state_json(unit.id(), unit.firmware()->state(Clock::now())) + "\n";
}

void set_status(Bus& bus, std::string_view target, std::span<const std::string_view> settings) {
  auto& unit = unit_with_firmware(bus, target);
  unit.firmware()->change_status(parse_status_change(settings));
  bus.trace.line('E', unit.id(), "status " + joined(settings));
}

void hold_key(Bus& bus, std::string_view target, std::string_view key, std::span<const std::string_view> settings) {
  auto& unit = unit_with_firmware(bus, target);
  // 255 bounds only the parse; KeyReadings::hold checks the number against the keys this device
  // has.
  const auto index = parse_unsigned(key, 255);
  if (!index) {
    throw std::invalid_argument("'" + std::string(key) + "' is no key number");
  }
  unit.firmware()->keys().hold(*index, parse_key_hold(settings));
  bus.trace.line('E', unit.id(), "key " + std::string(key) + " " + joined(settings));
}

}  // namespace hidsim
