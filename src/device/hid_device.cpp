/*
 * Passes writes, timed reads and mode switches on to hidapi through one owned handle, and turns
 * each negative return into a disconnect error.
 */
#include "src/device/hid_device.hpp"

#include <limits>

namespace brinvex_configurator::device {

using brinvex::DeviceError;
using brinvex::make_unexpected;
using brinvex::Result;

HidDevice::~HidDevice() {
    if (handle_ != nullptr) hid_close(handle_);
}

Result<std::size_t, DeviceError> HidDevice::write(std::span<const std::uint8_t, brinvex::kOutputReportSize> report) {
    const int n = hid_write(handle_, report.data(), report.size());
    if (n < 0) return make_unexpected(DeviceError::disconnect());
    return static_cast<std::size_t>(n);
}

Result<std::size_t, DeviceError> HidDevice::read_timeout(std::span<std::uint8_t, brinvex::kInputReportSize> report,
                                                         std::chrono::milliseconds timeout) {
    // hidapi takes an int and waits without limit on -1. Larger counts are capped, because
    // narrowing them could give a negative number and so an endless wait.
    const auto ms = timeout.count() < 0 ? -1 : static_cast<int>(std::min<long long>(timeout.count(), std::numeric_limits<int>::max()));
    const int n = hid_read_timeout(handle_, report.data(), report.size(), ms);
    // Zero is no error: the time ran out without a report, and the caller gets a count of 0.
    if (n < 0) return make_unexpected(DeviceError::disconnect());
    return static_cast<std::size_t>(n);
}

Result<void, DeviceError> HidDevice::set_blocking_mode(bool blocking) {
    // hidapi's flag means non-blocking, hence the inversion.
    if (hid_set_nonblocking(handle_, blocking ? 0 : 1) < 0) return make_unexpected(DeviceError::disconnect());
    return {};
}

}  // namespace brinvex_configurator::device
