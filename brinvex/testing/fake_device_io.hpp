#pragma once
// A scripted device for tests: it plays queued input reports, records every output report, pause and
// mode switch in order, and fails writes, reads or mode switches on request. It also serves as the
// sleeper, so pacing is recorded instead of waited for.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "brinvex/src/device_io.hpp"
#include "brinvex/src/packet.hpp"

namespace brinvex::testing {

class FakeDeviceIo final : public DeviceIo, public Sleeper {
public:
    struct Event {
        enum class Kind { Write, Read, Timeout, Sleep, SetBlocking } kind;
        std::vector<std::uint8_t> bytes;  // the report written or read
        std::chrono::milliseconds duration{0};  // pause length, or the read's time-out
        bool blocking = false;
        friend bool operator==(const Event&, const Event&) = default;
    };

    // Input: a raw report (shorter ones are zero-filled to 64 bytes), a whole reply cut as a device
    // cuts it, or a read that times out.
    void queue_input(std::vector<std::uint8_t> report);
    void queue_reply(std::uint8_t id, const std::vector<std::uint8_t>& data);
    void queue_timeout();

    // Failures, by the zero-based index of the call among calls of its kind.
    void fail_write_at(std::size_t index) { fail_write_ = index; }
    void fail_read_at(std::size_t index) { fail_read_ = index; }
    void fail_set_blocking_at(std::size_t index) { fail_blocking_ = index; }

    const std::vector<Event>& events() const { return events_; }
    std::vector<OutputReport> writes() const;
    // The packets the host sent, rebuilt from its output reports (padding included in the data).
    std::vector<Packet> sent_packets() const;
    std::size_t pending_input() const { return input_.size(); }

    // DeviceIo
    Result<std::size_t, DeviceError> write(std::span<const std::uint8_t, kOutputReportSize> report) override;
    Result<std::size_t, DeviceError> read_timeout(std::span<std::uint8_t, kInputReportSize> report,
                                                  std::chrono::milliseconds timeout) override;
    Result<void, DeviceError> set_blocking_mode(bool blocking) override;
    // Sleeper
    void sleep(std::chrono::milliseconds d) override;

private:
    std::deque<std::optional<InputReport>> input_;  // nullopt: a time-out
    std::vector<Event> events_;
    std::size_t writes_ = 0, reads_ = 0, mode_switches_ = 0;
    std::optional<std::size_t> fail_write_, fail_read_, fail_blocking_;
};

// The input reports a device sends for one reply: id, 16-bit length and 61 data bytes, then 64 data
// bytes a report.
std::vector<InputReport> reply_reports(std::uint8_t id, const std::vector<std::uint8_t>& data);

}  // namespace brinvex::testing
