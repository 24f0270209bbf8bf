#pragma once
// An open device of the HID library, as the protocol code sees it. Owns the handle and closes it when
// destroyed.

#include <hidapi/hidapi.h>

#include "brinvex/src/device_io.hpp"

namespace brinvex_configurator::device {

class HidDevice final : public brinvex::DeviceIo {
public:
    explicit HidDevice(hid_device* handle) : handle_(handle) {}
    ~HidDevice() override;
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    brinvex::Result<std::size_t, brinvex::DeviceError> write(
        std::span<const std::uint8_t, brinvex::kOutputReportSize> report) override;
    brinvex::Result<std::size_t, brinvex::DeviceError> read_timeout(
        std::span<std::uint8_t, brinvex::kInputReportSize> report, std::chrono::milliseconds timeout) override;
    brinvex::Result<void, brinvex::DeviceError> set_blocking_mode(bool blocking) override;

private:
    hid_device* handle_;
};

}  // namespace brinvex_configurator::device
