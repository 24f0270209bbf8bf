#pragma once

#include "brinvex/src/device_io.hpp"

namespace brinvex_configurator::device {

// Discards every input report the device has queued. Reads non-blocking, at most a bounded number of
// reports so that a device that never stops sending cannot hold the caller; blocking mode is restored.
brinvex::Result<void, brinvex::DeviceError> clear_input(brinvex::DeviceIo& device);

inline constexpr int kMaxDrainedReports = 1024;

}  // namespace brinvex_configurator::device
