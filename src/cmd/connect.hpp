#pragma once
// The family connect commands: under the family's slot lock, a fresh enumeration probed for the
// family, and the first device found opened into the slot. A connect that finds nothing leaves the
// slot as it was.

#include <memory>
#include <string>

#include "brinvex/src/log.hpp"
#include "src/cmd/device_slot.hpp"
#include "src/cmd/probe.hpp"

namespace brinvex_configurator::cmd {

inline constexpr const char* kConnectFailed = "连接失败，无法找到设备";

// Family: the probe traits of probe_family.
template <class Family>
bool connect_family(DeviceSlot<typename Family::Device>& slot) {
    auto guard = slot.lock();
    auto log = brinvex::logger(std::string(Family::log_target));
    log->info("开始连接!");
    auto hid = open_first_found(probe_family<Family>);
    if (!hid) {
        log->warn(kConnectFailed);
        return false;
    }
    log->info("连接到设备");
    guard.replace(std::make_unique<typename Family::Device>(std::move(hid)));
    return true;
}

}  // namespace brinvex_configurator::cmd
