/*
 * Gives a program direct access to the one bus of the process through plain functions. Functions
 * that look up or list devices lock the bus and run its due events before they do their work.
 * Results are handed out as copies, which stay valid after the lock is released and the devices
 * have changed.
 */
#include "hidsim/control.hpp"

#include <mutex>
#include <stdexcept>

#include "bus.hpp"
#include "commands.hpp"

namespace hidsim {

std::string attach(std::string_view setup) {
  // Parsed before the bus is locked: a bad setup throws without touching the bus or making others
  // wait.
  const auto parsed = parse_device_setup(setup);
  auto& bus = Bus::get();
  std::lock_guard lock(bus.mutex);
  bus.tick();
  return bus.attach(parsed).id();
}

bool detach(std::string_view target) {
  auto& bus = Bus::get();
  std::lock_guard lock(bus.mutex);
  bus.tick();
  return bus.detach(target);
}

void reset(std::string_view device_list) {
  // Parsing comes first, so that an invalid list throws while the present devices and violations
  // are still in place.
  const auto setups = parse_device_list(device_list);
  auto& bus = Bus::get();
  std::lock_guard lock(bus.mutex);
  bus.detach_all();
  // Cleared after the old devices are gone and before the new ones arrive, so anything counted
  // later belongs to the new set.
  bus.clear_violations();
  for (const auto& setup : setups) {
    bus.attach(setup);
  }
}

std::vector<DeviceView> devices() {
  auto& bus = Bus::get();
  std::lock_guard lock(bus.mutex);
  bus.tick();
  std::vector<DeviceView> out;
  for (const auto& unit : bus.units()) {
    const auto& info = family_info(unit->presenting());
    DeviceView view;
    view.id = unit->id();
    view.tag = std::string(info.tag);
    view.product_id = info.product_id;
    view.name = std::string(info.device_name);
    view.version = unit->version();
    view.serial = narrow(unit->serial());
    for (const auto& node : unit->nodes()) {
      view.paths.push_back(node->path);
    }
    view.arrivals = unit->arrivals();
    out.push_back(std::move(view));
  }
  return out;
}

void inject_fault(std::string_view target, std::string_view fault) {
  auto& bus = Bus::get();
  std::lock_guard lock(bus.mutex);
  bus.tick();
  apply_fault(bus, target, fault);
}

std::size_t violation_count() {
  auto& bus = Bus::get();
  std::lock_guard lock(bus.mutex);
  return bus.violation_count();
}

std::vector<std::string> violations() {
  auto& bus = Bus::get();
  std::lock_guard lock(bus.mutex);
  // The strings are copied into the returned vector before the lock is released; a reference to
  // the deque would be open to changes by other threads.
  return {bus.violations().begin(), bus.violations().end()};
}

void clear_violations() {
  auto& bus = Bus::get();
  std::lock_guard lock(bus.mutex);
  bus.clear_violations();
}

std::vector<std::uint8_t> uploaded_image(std::string_view target) {
  auto& bus = Bus::get();
  std::lock_guard lock(bus.mutex);
  bus.tick();
  const auto* unit = bus.find(target);
  if (unit == nullptr) {
    // An unknown target throws, so an empty result cannot be mistaken for a missing device.
    throw std::invalid_argument("no device " + std::string(target));
  }
  return unit->uploaded_image();
}

bool set_trace(const std::string& path) { return Bus::get().trace.open(path); }

// Does not lock here: run_command locks the same mutex, which is not recursive.
std::string command(std::string_view line) { return run_command(Bus::get(), line); }

}  // namespace hidsim
