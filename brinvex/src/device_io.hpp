#pragma once
// What the protocol code needs of an open HID device. The application's HidDevice forwards to the HID
// library; tests use a scripted double. Every failure is a disconnect: the library's own error is
// of no use to the protocol.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/packet.hpp"
#include "common/result.hpp"

namespace brinvex {

class DeviceIo {
public:
    virtual ~DeviceIo() = default;

    // Writes one 65-byte output report (report id first); returns the bytes written.
    virtual Result<std::size_t, DeviceError> write(std::span<const std::uint8_t, kOutputReportSize> report) = 0;
    // Reads one input report, waiting at most `timeout`; returns the bytes read, 0 when the time passed.
    // A negative time-out waits without limit.
    virtual Result<std::size_t, DeviceError> read_timeout(std::span<std::uint8_t, kInputReportSize> report,
                                                          std::chrono::milliseconds timeout) = 0;
    // Switches between blocking (true) and non-blocking reads.
    virtual Result<void, DeviceError> set_blocking_mode(bool blocking) = 0;
};

// The pause between output reports; replaceable so that pacing can be checked without waiting.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleep(std::chrono::milliseconds d) = 0;
};

// The real clock; the default of every device object.
Sleeper& system_sleeper();

}  // namespace brinvex
