/*
 * Plays a scripted device: the queue functions fill a deque of input reports, and read_timeout
 * takes them off the front one per call. Successful writes, reads, time-outs, pauses and mode
 * switches go into one event list, so a test can check their order across kinds. The lists of
 * writes and sent packets are rebuilt from those events on request. Replies must be queued before
 * the host code reads, because an empty queue counts as a time-out.
 */
#include "brinvex/testing/fake_device_io.hpp"

#include <algorithm>

namespace brinvex::testing {

// For 100 data bytes the first report holds the id, 0, 100 and 61 bytes, and the second holds the
// other 39 followed by zeros. Empty data still gives one report, with length zero.
std::vector<InputReport> reply_reports(std::uint8_t id, const std::vector<std::uint8_t>& data) {
    std::vector<InputReport> reports;
    InputReport first{};
    first[0] = id;
    first[1] = static_cast<std::uint8_t>(data.size() >> 8);
    first[2] = static_cast<std::uint8_t>(data.size() & 0xFF);
    const std::size_t head = std::min<std::size_t>(data.size(), kInputReportSize - 3);
    std::copy_n(data.begin(), head, first.begin() + 3);
    reports.push_back(first);
    for (std::size_t pos = head; pos < data.size(); pos += kInputReportSize) {
        InputReport next{};
        const std::size_t n = std::min(kInputReportSize, data.size() - pos);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(pos), n, next.begin());
        reports.push_back(next);
    }
    return reports;
}

void FakeDeviceIo::queue_input(std::vector<std::uint8_t> report) {
    InputReport r{};
    std::copy_n(report.begin(), std::min(report.size(), r.size()), r.begin());
    input_.emplace_back(r);
}

void FakeDeviceIo::queue_reply(std::uint8_t id, const std::vector<std::uint8_t>& data) {
    for (const auto& r : reply_reports(id, data)) input_.emplace_back(r);
}

void FakeDeviceIo::queue_timeout() { input_.emplace_back(std::nullopt); }

std::vector<OutputReport> FakeDeviceIo::writes() const {
    std::vector<OutputReport> out;
    for (const auto& e : events_) {
        if (e.kind == Event::Kind::Write) {
            OutputReport r{};
            std::copy(e.bytes.begin(), e.bytes.end(), r.begin());
            out.push_back(r);
        }
    }
    return out;
}

std::vector<Packet> FakeDeviceIo::sent_packets() const {
    std::vector<Packet> packets;
    std::size_t remaining = 0;
    for (const auto& r : writes()) {
        // With nothing outstanding, this report opens a packet: id at byte 1, big-endian length at
        // bytes 2 and 3. A zero length leaves remaining at 0, so the next report opens another
        // packet.
        if (remaining == 0) {
            Packet p{r[1], {}};
            const std::size_t length = (std::size_t{r[2]} << 8) | r[3];
            const std::size_t n = std::min<std::size_t>(length, kOutputReportSize - 4);
            p.data.assign(r.begin() + 4, r.begin() + 4 + static_cast<std::ptrdiff_t>(n));
            remaining = length - n;
            packets.push_back(std::move(p));
        } else {
            // Later reports of a packet carry data from byte 2 on; the cap at remaining keeps the
            // last one's fill out.
            const std::size_t n = std::min<std::size_t>(remaining, kOutputReportSize - 2);
            packets.back().data.insert(packets.back().data.end(), r.begin() + 2, r.begin() + 2 + static_cast<std::ptrdiff_t>(n));
            remaining -= n;
        }
    }
    return packets;
}

Result<std::size_t, DeviceError> FakeDeviceIo::write(std::span<const std::uint8_t, kOutputReportSize> report) {
    // The index advances even when the call fails, so a requested failure hits one call and the
    // next goes through. A failed write leaves no event.
    const std::size_t index = writes_++;
    if (fail_write_ == index) return make_unexpected(DeviceError::disconnect());
    events_.push_back({Event::Kind::Write, {report.begin(), report.end()}});
    return report.size();
}

Result<std::size_t, DeviceError> FakeDeviceIo::read_timeout(std::span<std::uint8_t, kInputReportSize> report,
                                                            std::chrono::milliseconds timeout) {
    const std::size_t index = reads_++;
    // Failing before the queue is touched leaves the front report for the next read.
    if (fail_read_ == index) return make_unexpected(DeviceError::disconnect());
    if (input_.empty() || !input_.front()) {
        // A scripted time-out is used up by one read, while an empty queue times out again on each
        // further read.
        if (!input_.empty()) input_.pop_front();
        events_.push_back({Event::Kind::Timeout, {}, timeout});
        return 0;
    }
    const InputReport r = *input_.front();
    input_.pop_front();
    std::copy(r.begin(), r.end(), report.begin());
    events_.push_back({Event::Kind::Read, {r.begin(), r.end()}, timeout});
    return r.size();
}

Result<void, DeviceError> FakeDeviceIo::set_blocking_mode(bool blocking) {
    const std::size_t index = mode_switches_++;
    if (fail_blocking_ == index) return make_unexpected(DeviceError::disconnect());
    events_.push_back({Event::Kind::SetBlocking, {}, {}, blocking});
    return {};
}

void FakeDeviceIo::sleep(std::chrono::milliseconds d) { events_.push_back({Event::Kind::Sleep, {}, d}); }

}  // namespace brinvex::testing
