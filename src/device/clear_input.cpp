/*
 * Empties a device's input queue with zero-timeout reads between two switches of the blocking
 * mode.
 */
#include "src/device/clear_input.hpp"

namespace brinvex_configurator::device {

brinvex::Result<void, brinvex::DeviceError> clear_input(brinvex::DeviceIo& device) {
    if (auto r = device.set_blocking_mode(false); !r) return r;
    brinvex::InputReport buffer{};
    for (int i = 0; i < kMaxDrainedReports; ++i) {
        auto n = device.read_timeout(buffer, std::chrono::milliseconds(0));
        if (!n || *n == 0) break;  // a failed read only ends the drain
    }
    // Reached after a failed read too, so the device is not left non-blocking.
    return device.set_blocking_mode(true);
}

}  // namespace brinvex_configurator::device
