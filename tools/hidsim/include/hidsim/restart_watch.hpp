#pragma once

// Waiting for a simulated device's restart (reset, erase, the end of an upload). A device is off
// the bus for a few hundred milliseconds only, and a busy machine can sleep through all of it, so
// the watch counts the device's arrivals instead of looking for the gap: made before the command
// that restarts the device, it sees the restart however short it was.

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "hidsim/control.hpp"

namespace hidsim {

class RestartWatch {
 public:
  explicit RestartWatch(std::string id) : id_(std::move(id)), arrivals_(arrivals_now()) {}

  // True once the device has left the bus and come back onto it (as itself or as its boot loader);
  // false when that took longer than `bound`.
  bool back(std::chrono::milliseconds bound = std::chrono::seconds(30)) const {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (arrivals_now() <= arrivals_) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

 private:
  // Asking for the devices also runs the bus's due events: the restart goes on while we look.
  std::size_t arrivals_now() const {
    for (const auto& device : devices()) {
      if (device.id == id_) {
        return device.arrivals;
      }
    }
    return 0;
  }

  std::string id_;
  std::size_t arrivals_;
};

}  // namespace hidsim
