#pragma once
// The device info of every family: the name, then the firmware version, read into the device
// object's caches and answered from there.

#include <string>
#include <string_view>
#include <tuple>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/fields.hpp"
#include "brinvex/src/log.hpp"
#include "common/result.hpp"

namespace brinvex_configurator::cmd {

struct DeviceInfo {
    std::string name;
    std::string version;

    static constexpr std::string_view type_name = "DeviceInfo";
    static constexpr auto fields =
        std::make_tuple(brinvex::field("name", &DeviceInfo::name), brinvex::field("version", &DeviceInfo::version));
    bool operator==(const DeviceInfo&) const = default;
};

// GetDeviceName, then, only when it succeeded, GetFirmwareVersion; both log records at info level
// under `log_target` once both reads succeeded.
template <class Device>
brinvex::Result<DeviceInfo, brinvex::DeviceError> read_device_info(Device& device, std::string_view log_target) {
    if (auto r = device.get_device_name(); !r) return brinvex::make_unexpected(r.error());
    if (auto r = device.get_firmware_version(); !r) return brinvex::make_unexpected(r.error());
    // Both reads store their text before they succeed.
    DeviceInfo info{device.device_name().value_or(""), device.firmware_version().value_or("")};
    auto log = brinvex::logger(std::string(log_target));
    log->info("设备名称：{}", info.name);
    log->info("固件版本：{}", info.version);
    return info;
}

}  // namespace brinvex_configurator::cmd
