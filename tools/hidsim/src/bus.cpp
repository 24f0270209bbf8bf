/*
 * Keeps the simulated devices, their HID nodes and the handles opened on them, and moves time
 * forward for all of them. A Unit is one device: it joins its firmware or boot loader to nodes,
 * passes input reports to the open handles and turns transitions into timed events. Bus owns the
 * units and the event list; nothing scheduled happens until tick() is called, which runs what has
 * come due. Units are looked up by key when an event runs, since they can be removed in between.
 * Apart from creation and the exit report, the code here does not lock Bus::mutex itself.
 */
#include "bus.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <hidapi/hidapi.h>

#include "board_firmware.hpp"
#include "control_server.hpp"
#include "pad_firmware.hpp"

namespace hidsim {
namespace {

// How long a device takes to drop off the bus after it decided to restart, and to come back.
constexpr auto leave_delay = std::chrono::milliseconds(50);
// Both delays count from the transition, so the device is off the bus for about 300 ms, not 350.
constexpr auto return_delay = std::chrono::milliseconds(350);

// hidraw keeps at most this many unread input reports per open handle and drops newer ones.
constexpr std::size_t input_queue_limit = 64;

// Only the texts are limited; the violation count goes on past 1000.
constexpr std::size_t violations_kept = 1000;
constexpr std::size_t closed_handles_kept = 4096;

std::wstring widen(std::string_view text) { return std::wstring(text.begin(), text.end()); }

// Digits are packed four bits each and other characters skipped: "0.1.2" gives 0x0012. With more
// than four digits only the last four remain.
std::uint16_t release_number(std::string_view version) {
  std::uint16_t bcd = 0;
  for (const char c : version) {
    if (c >= '0' && c <= '9') {
      bcd = static_cast<std::uint16_t>((bcd << 4) | (c - '0'));
    }
  }
  return bcd;
}

std::unique_ptr<Firmware> make_firmware(const DeviceSetup& setup, Clock::time_point now) {
  if (setup.family == Family::Keyboard || setup.family == Family::V3) {
    return std::make_unique<BoardFirmware>(setup, now);
  }
  return std::make_unique<PadFirmware>(setup, now);
}

// A device set up as a boot loader still needs a firmware to start when it leaves that state; it
// gets the matching family at its default version. Other setups pass through unchanged.
DeviceSetup firmware_setup_of(const DeviceSetup& setup) {
  if (!family_info(setup.family).boot_loader) {
    return setup;
  }
  DeviceSetup firmware = setup;
  firmware.family = firmware_of_boot_loader(setup.family);
  firmware.version = std::string(family_info(firmware.family).default_version);
  return firmware;
}

// A run that ends with violations says so, so that they are not missed without a trace.
void report_violations_at_exit() {
  auto& bus = Bus::get();
  // Waiting for the lock here could hang the exit if another thread still holds it, so the report
  // is given up instead.
  std::unique_lock lock(bus.mutex, std::try_to_lock);
  if (!lock.owns_lock() || bus.violation_count() == 0) {
    return;
  }
  std::fprintf(stderr, "hidsim: the host committed %zu protocol violation(s); the latest:\n",
               bus.violation_count());
  const auto& all = bus.violations();
  for (auto it = all.size() > 5 ? all.end() - 5 : all.begin(); it != all.end(); ++it) {
    std::fprintf(stderr, "hidsim:   %s\n", it->c_str());
  }
}

}  // namespace

// ---- Unit

Unit::Unit(Bus& bus, std::uint64_t key, std::string id, const DeviceSetup& setup)
    : bus_(bus), key_(key), id_(std::move(id)), setup_(setup), firmware_setup_(firmware_setup_of(setup)),
      presenting_(setup.family), firmware_(make_firmware(firmware_setup_, Clock::now())),
      framed_(std::make_unique<FramedEndpoint>(*firmware_)) {
  // The firmware exists from the start even when the device first shows as a boot loader; it stays
  // hidden until present_as() switches to it.
  if (family_info(presenting_).boot_loader) {
    boot_loader_ = std::make_unique<BootLoader>();
  }
}

std::wstring Unit::serial() const {
  if (family_info(presenting_).boot_loader) {
    return {};
  }
  if (setup_.serial) {
    return widen(*setup_.serial);
  }
  // The default serial is built from the firmware's product id and the unit's key, so it is the
  // same after every restart: key 3 ends in 0003.
  char text[32];
  std::snprintf(text, sizeof text, "HS%04X%04llu", family_info(firmware_setup_.family).product_id,
                static_cast<unsigned long long>(key_));
  return widen(text);
}

std::string Unit::version() const {
  return family_info(presenting_).boot_loader ? std::string("IAP") : firmware_setup_.version;
}

Endpoint* Unit::endpoint() {
  if (family_info(presenting_).boot_loader) {
    return boot_loader_.get();
  }
  return framed_.get();
}

// Every open handle on the vendor interface gets its own copy of the report. A full queue drops
// the new report and keeps the older ones, and off the bus there is no node to deliver to.
void Unit::send(const InputReport& report) {
  for (const auto& node : nodes_) {
    if (!node->vendor) {
      continue;
    }
    for (auto* handle : node->handles) {
      if (handle->queue.size() < input_queue_limit) {
        handle->queue.push_back(report);
        handle->wake.notify_all();
      }
    }
  }
}

void Unit::violation(std::string text) {
  std::string path;
  for (const auto& node : nodes_) {
    if (node->vendor) {
      path = node->path;
    }
  }
  // Off the bus the path stays empty, and the bus records the violation under "-".
  bus_.violation(path, text);
}

void Unit::note(std::string text) {
  bus_.trace.line('E', id_, text);
}

Clock::time_point Unit::now() const { return Clock::now(); }

void Unit::transition(Transition transition) {
  switch (transition) {
    case Transition::Vanish:
      unplug();
      // The unit must not be destroyed here, because the call can come from inside its own
      // endpoint. Removal is left to an event that tick() runs.
      bus_.remove_later(key_);
      break;
    case Transition::Reset:
      bus_.schedule(key_, leave_delay, [](Unit& unit) { unit.unplug(); });
      bus_.schedule(key_, return_delay, [](Unit& unit) {
        // The firmware object is kept, so what a restart preserves or loses is decided by its
        // reboot().
        unit.firmware()->reboot();
        unit.present_as(unit.presenting());  // a new connection: no half-received frame survives
        unit.plug();
      });
      break;
    case Transition::EnterBootLoader:
      bus_.schedule(key_, leave_delay, [](Unit& unit) { unit.unplug(); });
      bus_.schedule(key_, return_delay, [](Unit& unit) {
        unit.present_as(boot_loader_of(unit.firmware_setup_.family));
        unit.plug();
      });
      break;
    case Transition::LeaveBootLoader:
      // The image has to be copied now: present_as() destroys the boot loader when the device
      // returns.
      keep_uploaded_image();
      bus_.schedule(key_, leave_delay, [](Unit& unit) { unit.unplug(); });
      bus_.schedule(key_, return_delay, [](Unit& unit) {
        unit.present_as(unit.firmware_setup_.family);
        unit.firmware()->reboot();
        unit.plug();
      });
      break;
  }
}

void Unit::keep_uploaded_image() {
  if (boot_loader_) {
    uploaded_ = boot_loader_->image();
  }
}

// The new endpoint starts with no state from the old one, but framed_ refers to the same
// firmware_. The nodes are not changed here, so the device has to be off the bus and plugged in
// afterwards to show the new family.
void Unit::present_as(Family family) {
  presenting_ = family;
  if (family_info(family).boot_loader) {
    boot_loader_ = std::make_unique<BootLoader>();
  } else {
    boot_loader_.reset();
    framed_ = std::make_unique<FramedEndpoint>(*firmware_);
  }
}

void Unit::plug() {
  // Plugging in a present device does nothing, so it adds no arrival.
  if (!nodes_.empty()) {
    return;
  }
  const auto& info = family_info(presenting_);
  const auto version = info.boot_loader ? std::string_view("1.0") : std::string_view(firmware_setup_.version);
  auto make = [&](bool vendor, int interface_number) {
    auto node = std::make_shared<Node>();
    node->path = bus_.free_path();
    node->interface_number = interface_number;
    node->product_id = info.product_id;
    node->release_number = release_number(version);
    // In the HID usage tables page 0x0001 with usage 0x0006 is a keyboard, and page 0xFF00 is
    // vendor-defined. Only the vendor node receives reports from send().
    node->usage_page = vendor ? 0xFF00 : 0x0001;
    node->usage = vendor ? 0x0001 : 0x0006;
    node->serial = serial();
    node->manufacturer = L"Brinvex";
    node->product = widen(info.product_string);
    node->vendor = vendor;
    node->unit = this;
    nodes_.push_back(node);  // taken into account by the next free_path()
  };
  // The vendor interface is number 1 behind the keyboard interface, but number 0 when it stands
  // alone, as for a boot loader.
  if (!info.boot_loader && !setup_.single) {
    make(false, 0);
    make(true, 1);
  } else {
    make(true, 0);
  }
  std::string paths;
  for (const auto& node : nodes_) {
    paths += (paths.empty() ? "" : " ") + node->path;
  }
  ++arrivals_;
  bus_.trace.line('E', id_, "attached as " + std::string(info.tag) + " at " + paths);
}

void Unit::unplug() {
  if (nodes_.empty()) {
    return;
  }
  for (const auto& node : nodes_) {
    // Open handles share ownership of the node and can outlast its place on the bus, so the link
    // back to the unit is cut. Waiters are woken so that they need not sleep out their wait on a
    // device that has left.
    node->unit = nullptr;
    for (auto* handle : node->handles) {
      handle->wake.notify_all();
    }
  }
  nodes_.clear();
  bus_.trace.line('E', id_, "left the bus");
}

// ---- Bus

Bus& Bus::get() {
  // Made once and never destroyed: the control thread and handles may outlive static destruction.
  static Bus* const bus = [] {
    auto* made = new Bus();
    std::lock_guard lock(made->mutex);
    if (const char* trace_path = std::getenv("HIDSIM_TRACE"); trace_path != nullptr && *trace_path != '\0') {
      if (!made->trace.open(trace_path)) {
        std::fprintf(stderr, "hidsim: cannot write the trace file %s\n", trace_path);
      }
    }
    const char* devices = std::getenv("HIDSIM_DEVICES");
    try {
      // The default list applies only when the variable is unset; a variable set to nothing is
      // parsed as an empty list.
      for (const auto& setup : parse_device_list(devices != nullptr ? devices : default_device_list)) {
        made->attach(setup);
      }
    } catch (const std::invalid_argument& e) {
      std::fprintf(stderr, "hidsim: HIDSIM_DEVICES: %s; no device attached\n", e.what());
    }
    if (const char* control = std::getenv("HIDSIM_CONTROL"); control != nullptr && *control != '\0') {
      start_control_server(control);
    }
    std::atexit(report_violations_at_exit);
    return made;
  }();
  return *bus;
}

// Due events run earliest first, and those with equal times in the order they were scheduled. The
// time is read once. A call that comes 400 ms after a reset runs both the unplug and the return,
// so a caller may never see the gap.
void Bus::tick() {
  const auto now = Clock::now();
  while (true) {
    auto due = std::min_element(events_.begin(), events_.end(),
                                [](const Event& a, const Event& b) { return a.due < b.due; });
    if (due == events_.end() || due->due > now) {
      return;
    }
    // The event is moved out and erased before it runs, because its action may add or erase events
    // and so invalidate `due`.
    Event event = std::move(*due);
    events_.erase(due);
    const auto unit = std::find_if(units_.begin(), units_.end(),
                                   [&](const auto& u) { return u->key() == event.unit_key; });
    // Events whose unit has gone meanwhile are dropped.
    if (unit != units_.end()) {
      event.action(**unit);
    }
  }
}

std::optional<Clock::time_point> Bus::next_due() const {
  const auto due = std::min_element(events_.begin(), events_.end(),
                                    [](const Event& a, const Event& b) { return a.due < b.due; });
  if (due == events_.end()) {
    return std::nullopt;
  }
  return due->due;
}

void Bus::schedule(std::uint64_t unit_key, Clock::duration delay, std::function<void(Unit&)> action) {
  events_.push_back(Event{Clock::now() + delay, unit_key, std::move(action)});
}

// Ids count per family and are not reused after a single detach: with kb-1 detached, the next
// keyboard after kb-2 is kb-3. Keys are unique across families.
Unit& Bus::attach(const DeviceSetup& setup) {
  auto counter = std::find_if(counters_.begin(), counters_.end(),
                              [&](const auto& c) { return c.first == setup.family; });
  if (counter == counters_.end()) {
    counters_.emplace_back(setup.family, 0);
    counter = counters_.end() - 1;
  }
  ++counter->second;
  auto id = std::string(family_info(setup.family).tag) + "-" + std::to_string(counter->second);
  units_.push_back(std::make_unique<Unit>(*this, next_key_++, std::move(id), setup));
  // The unit must be in units_ before it is plugged in, since free_path() searches units_;
  // otherwise both of its nodes would get the same path.
  units_.back()->plug();
  return *units_.back();
}

// An id wins over a path and a path over a tag. A tag shared by several devices picks the one
// attached first, and it is matched against what the device shows as now.
Unit* Bus::find(std::string_view target) {
  for (const auto& unit : units_) {
    if (unit->id() == target) {
      return unit.get();
    }
  }
  for (const auto& unit : units_) {
    for (const auto& node : unit->nodes()) {
      if (node->path == target) {
        return unit.get();
      }
    }
  }
  for (const auto& unit : units_) {
    if (family_info(unit->presenting()).tag == target) {
      return unit.get();
    }
  }
  return nullptr;
}

bool Bus::detach(std::string_view target) {
  auto* unit = find(target);
  if (unit == nullptr) {
    return false;
  }
  // Unplugging comes first, while the unit still exists, so that no node is left pointing to a
  // destroyed unit.
  unit->unplug();
  const auto key = unit->key();
  std::erase_if(events_, [key](const Event& e) { return e.unit_key == key; });
  std::erase_if(units_, [key](const auto& u) { return u->key() == key; });
  return true;
}

void Bus::detach_all() {
  for (const auto& unit : units_) {
    unit->unplug();
  }
  units_.clear();
  events_.clear();
  counters_.clear();  // with nothing attached, ids start again at 1
}

void Bus::remove_later(std::uint64_t unit_key) {
  schedule(unit_key, Clock::duration::zero(), [this](Unit& unit) {
    // The key is copied because the last erase destroys the unit that `unit` refers to. Erasing
    // events is allowed here, as tick() has already taken this one out of the list.
    const auto key = unit.key();
    std::erase_if(events_, [key](const Event& e) { return e.unit_key == key; });
    std::erase_if(units_, [key](const auto& u) { return u->key() == key; });
  });
}

std::vector<std::shared_ptr<Node>> Bus::nodes() const {
  std::vector<std::shared_ptr<Node>> nodes;
  for (const auto& unit : units_) {
    nodes.insert(nodes.end(), unit->nodes().begin(), unit->nodes().end());
  }
  return nodes;
}

std::string Bus::free_path() const {
  // Like the kernel, the lowest number no present node uses.
  for (unsigned n = 0;; ++n) {
    const auto path = "sim:hidraw" + std::to_string(n);
    bool used = false;
    for (const auto& unit : units_) {
      for (const auto& node : unit->nodes()) {
        used = used || node->path == path;
      }
    }
    if (!used) {
      return path;
    }
  }
}

Handle* Bus::open(const std::shared_ptr<Node>& node) {
  auto* handle = new Handle();
  handle->node = node;
  node->handles.push_back(handle);
  open_.insert(handle);
  return handle;
}

// Closing wakes any waiter and retires the handle without freeing it. Its memory stays valid until
// 4096 later closes have pushed it out, so a thread still returning from a wait can read `closed`.
void Bus::close(Handle* handle) {
  handle->closed = true;
  handle->queue.clear();
  std::erase(handle->node->handles, handle);
  handle->wake.notify_all();
  if (handle->info != nullptr) {
    hid_free_enumeration(handle->info);
    handle->info = nullptr;
  }
  open_.erase(handle);
  closed_.emplace_back(handle);
  closed_set_.insert(handle);
  if (closed_.size() > closed_handles_kept) {
    // The pointer has to leave the set before pop_front() frees the handle it names.
    closed_set_.erase(closed_.front().get());
    closed_.pop_front();
  }
}

void Bus::violation(std::string_view path, const std::string& text) {
  ++violation_count_;
  violations_.push_back(std::string(path.empty() ? "-" : path) + ": " + text);
  if (violations_.size() > violations_kept) {
    violations_.pop_front();
  }
  trace.line('V', path, text);
}

void Bus::clear_violations() {
  violations_.clear();
  violation_count_ = 0;
}

}  // namespace hidsim
