/*
 * Carries packets over HID reports. send_packet splits a packet into output reports, and
 * collect_reply rebuilds a reply from input reports, getting each one after the first through a
 * callback: read_packet's acknowledges before it reads, ping's only waits. exchange, request and
 * read_text build on these, adding the reply, the check for Ok and the UTF-8 check in turn.
 * request accepts any Ok packet as its answer, so exchanges on one link must not overlap.
 */
#include "brinvex/src/device_link.hpp"

#include <cstdio>

#include <fmt/format.h>

#include "brinvex/src/hexdump.hpp"
#include "brinvex/src/log.hpp"
#include "brinvex/src/utf8.hpp"

namespace brinvex {

namespace {

constexpr std::size_t kFirstReportHeader = 3;  // id and 16-bit length

bool debug_enabled(const spdlog::logger& log) { return log.should_log(spdlog::level::debug); }

}  // namespace

// The link owns the device but keeps only pointers to the traits and the sleeper, so both must
// outlive it.
DeviceLink::DeviceLink(std::unique_ptr<DeviceIo> io, const FamilyTraits& traits, Sleeper& sleeper)
    : io_(std::move(io)), traits_(&traits), sleeper_(&sleeper), log_(logger(std::string(traits.log_target))) {}

Status DeviceLink::send_packet(Packet packet, SendMode mode) {
    if (packet.data.size() > kMaxPacketData) {
        // The length field cannot say this much; refuse rather than send a frame the device misreads.
        return make_unexpected(DeviceError::Other{"packet_too_large"});
    }
    if (debug_enabled(*log_)) {
        log_->debug("发送：{}", packet.debug());
        log_->debug("总数据大小：{}", packet.data.size());
    }
    // The packet is moved from here, which is why it is logged above.
    ReportChunks reports =
        mode == SendMode::Padded ? std::move(packet).into_padded_reports() : std::move(packet).into_reports();
    // Unpaced sending drops both the pauses and the raw report log.
    const bool paced = mode != SendMode::Unpaced;
    while (auto report = reports.next()) {
        if (paced && traits_->log_output_reports && debug_enabled(*log_)) {
            log_->debug("raw：{}", hex_dump(*report));
        }
        if (!io_->write(*report)) return make_unexpected(DeviceError::disconnect());
        // The pause also follows the last report, so a packet sent right afterwards is spaced from
        // this one.
        if (paced) sleeper_->sleep(kReportPause);
    }
    return {};
}

// Expects the first report already in `buffer`. Returns the packet, an empty optional when `next`
// yields false because no report came, or an error when the id is not one of the family's or
// `next` fails.
template <class Next>
Result<std::optional<Packet>, DeviceError> DeviceLink::collect_reply(InputReport& buffer, Next&& next) {
    const auto id = packet_id_from_u8(traits_->packet_ids, buffer[0]);
    if (!id) return make_unexpected(DeviceError::invalid_packet());
    // High byte first: 0x01 and 0x2C announce 300 data bytes. With a length of 0 the loop never
    // runs and `next` is not called.
    const std::size_t length = (std::size_t{buffer[1]} << 8) | buffer[2];

    Packet reply{buffer[0], {}};
    reply.data.reserve(length);
    std::size_t pos = kFirstReportHeader;
    std::uint8_t counter = 1;
    while (reply.data.size() < length) {
        if (pos < kInputReportSize) {
            reply.data.push_back(buffer[pos++]);
            continue;
        }
        // Cleared because `next` does not say how many bytes it read: after a short read the rest
        // counts as zeros, not as leftovers of the previous report. Later reports have no header,
        // so their data starts at 0.
        buffer.fill(0);
        pos = 0;
        auto got = next(buffer, counter);
        if (!got) return make_unexpected(got.error());
        if (!*got) return std::optional<Packet>{};
        ++counter;  // wraps from 255 to 0
    }
    if (debug_enabled(*log_)) {
        log_->debug("返回包: {}\n内容: {}", packet_id_name(*id), hex_dump(reply.data));
    }
    return std::optional<Packet>{std::move(reply)};
}

Result<Packet, DeviceError> DeviceLink::read_packet() {
    InputReport buffer{};
    auto n = io_->read_timeout(buffer, kReplyTimeout);
    // Silence counts as a disconnect here, unlike in ping, where it only makes the result false.
    if (!n || *n == 0) return make_unexpected(DeviceError::disconnect());
    if (debug_enabled(*log_)) log_->debug("收到数据包: {}", hex_dump(buffer));

    // Each further report is asked for with an acknowledgement carrying the reply's id and a counter.
    const std::uint8_t reply_id = buffer[0];
    auto reply = collect_reply(buffer, [&](InputReport& next, std::uint8_t counter) -> Result<bool, DeviceError> {
        // The first acknowledgement carries 1, the second 2, and so on; a reply that fits in one
        // report gets none.
        if (auto sent = send_packet(Packet::with_byte(reply_id, counter)); !sent) return make_unexpected(sent.error());
        auto got = io_->read_timeout(next, kReplyTimeout);
        if (!got || *got == 0) return make_unexpected(DeviceError::disconnect());
        if (traits_->log_every_input_report && debug_enabled(*log_)) log_->debug("收到数据包: {}", hex_dump(next));
        return true;
    });
    if (!reply) return make_unexpected(reply.error());
    // The callback returns true or an error, never false, so the optional is filled at this point.
    return std::move(**reply);
}

Result<bool, DeviceError> DeviceLink::ping() {
    if (auto sent = send_packet(Packet{to_u8(PacketId::Ping), {}}); !sent) return make_unexpected(sent.error());

    InputReport buffer{};
    auto n = io_->read_timeout(buffer, kPingTimeout);
    if (!n) return make_unexpected(DeviceError::disconnect());
    if (traits_->log_ping_report && debug_enabled(*log_)) log_->debug("收到数据包: {}", hex_dump(buffer));

    // No answer in time leaves the buffer zeroed: the id Null with no data, so the result is false.
    // Further reports come without acknowledgements; a device that announces a long answer and then
    // falls silent is no device we can talk to.
    auto reply = collect_reply(buffer, [&](InputReport& next, std::uint8_t) -> Result<bool, DeviceError> {
        auto got = io_->read_timeout(next, kPingTimeout);
        if (!got) return make_unexpected(DeviceError::disconnect());
        return *got != 0;
    });
    if (!reply) return make_unexpected(reply.error());
    // Silence, an answer cut short and a known id other than Ping all give false; an id unknown to
    // the family has already returned as an error.
    return reply->has_value() && (*reply)->id == to_u8(PacketId::Ping);
}

Result<Packet, DeviceError> DeviceLink::exchange(Packet packet, SendMode mode) {
    if (auto sent = send_packet(std::move(packet), mode); !sent) return make_unexpected(sent.error());
    return read_packet();
}

// `line` is the caller's source line and serves only the report on stderr. A given `other_text`
// becomes the error in place of the unexpected packet.
Result<Packet, DeviceError> DeviceLink::request(Packet packet, int line, SendMode mode, const char* other_text) {
    auto reply = exchange(std::move(packet), mode);
    if (!reply) return reply;
    if (reply->id != to_u8(PacketId::Ok)) {
        // Has to come before the move below, which takes the reply's data away.
        report_unexpected(*reply, line);
        if (other_text != nullptr) return make_unexpected(DeviceError::Other{other_text});
        return make_unexpected(DeviceError::UnexceptedResponse{std::move(*reply)});
    }
    return reply;
}

// The data is reported one line further down than the id: 100 for `line` gives 100 and 101.
void DeviceLink::report_unexpected(const Packet& reply, int line) const {
    // Written whatever the log level, so that a field report always carries the reply.
    const std::string text = fmt::format("[{0}:{1}:13] packet.id = {2}\n[{0}:{3}:13] packet.data.hex_dump() = {4}\n",
                                         traits_->source_path, line, reply.id, line + 1, hex_dump(reply.data));
    std::fputs(text.c_str(), stderr);
}

Result<std::string, DeviceError> DeviceLink::read_text(PacketId id, int line) {
    auto reply = request(Packet{to_u8(id), {}}, line);
    if (!reply) return make_unexpected(reply.error());
    // Checked on the raw bytes, so invalid text never reaches the stored name or version.
    if (auto fault = find_utf8_fault(reply->data)) return make_unexpected(DeviceError::Utf8Error{*fault});
    return std::string(reply->data.begin(), reply->data.end());
}

Status DeviceLink::get_device_name(int line) {
    auto text = read_text(PacketId::GetDeviceName, line);
    if (!text) return make_unexpected(text.error());
    // Assigned only on success; a failed query keeps the earlier name.
    device_name_ = std::move(*text);
    return {};
}

Status DeviceLink::get_firmware_version(int line) {
    auto text = read_text(PacketId::GetFirmwareVersion, line);
    if (!text) return make_unexpected(text.error());
    // As with the name, an earlier version survives a failed query.
    firmware_version_ = std::move(*text);
    return {};
}

}  // namespace brinvex
