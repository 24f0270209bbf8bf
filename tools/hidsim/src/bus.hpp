#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "boot_loader.hpp"
#include "device_setup.hpp"
#include "firmware.hpp"
#include "framed_endpoint.hpp"
#include "trace.hpp"

struct hid_device_info;

namespace hidsim {

class Unit;

// One HID interface of an attached device as the host sees it (a hidraw node): what enumeration
// reports, and the handles opened on it. A node that left the bus stays alive as long as handles
// point at it, with `unit` cleared.
struct Node {
  std::string path;
  int interface_number = 0;
  std::uint16_t product_id = 0;
  std::uint16_t release_number = 0;
  std::uint16_t usage_page = 0;
  std::uint16_t usage = 0;
  std::wstring serial;
  std::wstring manufacturer;
  std::wstring product;
  bool vendor = false;  // the interface the protocol runs on; the other one takes no output reports
  Unit* unit = nullptr;
  std::vector<struct Handle*> handles;

  bool present() const { return unit != nullptr; }
};

// An open device handle (hidapi's hid_device). Handles are never freed while the library is
// loaded, so that a call on a closed handle can be told apart and reported.
struct Handle {
  std::shared_ptr<Node> node;
  std::deque<InputReport> queue;  // input reports not read yet
  bool nonblocking = false;
  bool closed = false;
  std::condition_variable wake;
  std::wstring error;
  hid_device_info* info = nullptr;
};

class Bus;

// One attached device: its firmware, which keeps its state across restarts and re-enumeration,
// and the endpoint that currently answers on its vendor interface.
class Unit : public Port {
 public:
  Unit(Bus& bus, std::uint64_t key, std::string id, const DeviceSetup& setup);

  void send(const InputReport& report) override;
  void violation(std::string text) override;
  void note(std::string text) override;
  void transition(Transition transition) override;
  Clock::time_point now() const override;
  Faults& faults() override { return faults_; }

  const std::string& id() const { return id_; }
  std::uint64_t key() const { return key_; }
  Family presenting() const { return presenting_; }
  const DeviceSetup& setup() const { return setup_; }
  // The family of the firmware, also while the boot loader runs.
  Family firmware_family() const { return firmware_setup_.family; }
  std::wstring serial() const;
  // The firmware version, "IAP" while the boot loader runs.
  std::string version() const;
  const std::vector<std::shared_ptr<Node>>& nodes() const { return nodes_; }
  // How often the device has come onto the bus: a restart adds one.
  std::size_t arrivals() const { return arrivals_; }
  const std::vector<std::uint8_t>& uploaded_image() const { return uploaded_; }
  Firmware* firmware() { return firmware_.get(); }
  Endpoint* endpoint();

  void plug();
  void unplug();
  void present_as(Family family);
  void keep_uploaded_image();

 private:
  Bus& bus_;
  std::uint64_t key_;
  std::string id_;
  DeviceSetup setup_;
  DeviceSetup firmware_setup_;
  Family presenting_;
  std::unique_ptr<Firmware> firmware_;
  std::unique_ptr<FramedEndpoint> framed_;
  std::unique_ptr<BootLoader> boot_loader_;
  std::vector<std::uint8_t> uploaded_;
  Faults faults_;
  std::vector<std::shared_ptr<Node>> nodes_;
  std::size_t arrivals_ = 0;
};

// All simulated devices of the process. Every member function expects `mutex` to be held.
class Bus {
 public:
  // The one bus; made on first use from HIDSIM_DEVICES, HIDSIM_TRACE and HIDSIM_CONTROL.
  static Bus& get();

  std::mutex mutex;
  Trace trace;

  // Runs the device events that are due (re-enumeration after a reset, an erase or an upload).
  void tick();
  std::optional<Clock::time_point> next_due() const;
  void schedule(std::uint64_t unit_key, Clock::duration delay, std::function<void(Unit&)> action);

  Unit& attach(const DeviceSetup& setup);
  // `target`: a unit id ("kb-1"), a path, or a tag ("kb": the first device showing as one).
  Unit* find(std::string_view target);
  bool detach(std::string_view target);
  void detach_all();
  void remove_later(std::uint64_t unit_key);
  const std::vector<std::unique_ptr<Unit>>& units() const { return units_; }
  // Present nodes in enumeration order.
  std::vector<std::shared_ptr<Node>> nodes() const;
  std::string free_path() const;

  Handle* open(const std::shared_ptr<Node>& node);
  // False when the handle was never opened here.
  bool known(Handle* handle) const { return open_.count(handle) != 0 || closed_set_.count(handle) != 0; }
  void close(Handle* handle);

  void violation(std::string_view path, const std::string& text);
  std::size_t violation_count() const { return violation_count_; }
  const std::deque<std::string>& violations() const { return violations_; }
  void clear_violations();

 private:
  Bus() = default;

  struct Event {
    Clock::time_point due;
    std::uint64_t unit_key;
    std::function<void(Unit&)> action;
  };

  std::vector<std::unique_ptr<Unit>> units_;
  std::vector<Event> events_;
  std::uint64_t next_key_ = 1;
  std::vector<std::pair<Family, unsigned>> counters_;
  std::unordered_set<Handle*> open_;
  std::deque<std::unique_ptr<Handle>> closed_;
  std::unordered_set<Handle*> closed_set_;
  std::deque<std::string> violations_;
  std::size_t violation_count_ = 0;
};

}  // namespace hidsim
