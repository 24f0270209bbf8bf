#pragma once
// Opening simulated devices the way the device probes do: every interface with the family's ids is
// tried, and the one that answers the ping is kept.

#include <hidapi/hidapi.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hidsim/control.hpp"
#include "src/device/clear_input.hpp"
#include "src/device/hid_device.hpp"

namespace sim {

inline constexpr unsigned short kVendor = 0x5D3E;

inline std::vector<std::string> paths_of(unsigned short product_id) {
    std::vector<std::string> paths;
    hid_device_info* list = hid_enumerate(kVendor, product_id);
    for (auto* d = list; d != nullptr; d = d->next) paths.emplace_back(d->path);
    hid_free_enumeration(list);
    return paths;
}

inline std::unique_ptr<brinvex_configurator::device::HidDevice> open_path(const std::string& path) {
    hid_device* handle = hid_open_path(path.c_str());
    if (handle == nullptr) return nullptr;
    return std::make_unique<brinvex_configurator::device::HidDevice>(handle);
}

// Opens every interface of the product into a family object and keeps the first that answers a ping.
template <class Family>
std::unique_ptr<Family> connect(unsigned short product_id) {
    for (const auto& path : paths_of(product_id)) {
        auto io = open_path(path);
        if (!io) continue;
        (void)brinvex_configurator::device::clear_input(*io);
        auto family = std::make_unique<Family>(std::move(io));
        auto pong = family->ping();
        if (pong && *pong) return family;
    }
    return nullptr;
}

// Waits until a device with the product id is on the bus (a device leaving for its boot loader
// comes back after a short while).
inline bool wait_for(unsigned short product_id, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (!paths_of(product_id).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace sim
