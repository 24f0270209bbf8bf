#pragma once
// The status read of every family: the flags the device reports, logged as one record.

#include <string_view>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/records.hpp"
#include "common/result.hpp"

namespace brinvex_configurator::cmd {

// The info record of a status read: the key, light (pads only: the boards report none), hall and
// enabled flags.
void log_status(std::string_view log_target, const brinvex::DeviceStatus& status);

// GetStatus, then its info record under `log_target`.
template <class Device>
brinvex::Result<brinvex::DeviceStatus, brinvex::DeviceError> read_status(Device& device, std::string_view log_target) {
    auto status = device.get_status();
    if (status) log_status(log_target, *status);
    return status;
}

}  // namespace brinvex_configurator::cmd
