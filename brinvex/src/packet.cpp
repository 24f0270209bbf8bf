/*
 * Builds a packet's frame, plain or padded, and cuts it into fixed-size output reports.
 * ReportChunks keeps its position in the frame between calls, so each call to next gives the
 * following piece until the frame is used up.
 */
#include "brinvex/src/packet.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace brinvex {

namespace {

// Needs length to be at least data.size(), or the copy would run past the frame. Two data bytes
// padded to length 62 give a 65-byte frame with length bytes 0 and 62.
std::vector<std::uint8_t> frame_of(std::uint8_t id, const std::vector<std::uint8_t>& data, std::size_t length) {
    std::vector<std::uint8_t> frame(length + 3, 0);
    frame[0] = id;
    frame[1] = static_cast<std::uint8_t>((length >> 8) & 0xFF);
    frame[2] = static_cast<std::uint8_t>(length & 0xFF);
    std::copy(data.begin(), data.end(), frame.begin() + 3);
    return frame;
}

}  // namespace

std::vector<std::uint8_t> Packet::encode() const { return frame_of(id, data, data.size()); }

std::vector<std::uint8_t> Packet::encode_padded() const {
    return frame_of(id, data, std::max(data.size(), kPaddedDataSize));
}

std::string Packet::debug() const { return fmt::format("Packet {{ id: {}, data: [{}] }}", id, fmt::join(data, ", ")); }

std::optional<OutputReport> ReportChunks::next() {
    if (pos_ >= frame_.size()) return std::nullopt;
    OutputReport report{};
    // Byte 0 stays zero as the report id. That 65-byte frame takes two reports: 64 bytes, then the
    // marker and the last byte.
    std::size_t offset = 1;
    std::size_t room = kOutputReportSize - 1;
    if (pos_ > 0) {
        report[1] = kContinuationMarker;
        offset = 2;
        room = kOutputReportSize - 2;
    }
    const std::size_t n = std::min(room, frame_.size() - pos_);
    std::copy_n(frame_.begin() + static_cast<std::ptrdiff_t>(pos_), n, report.begin() + static_cast<std::ptrdiff_t>(offset));
    pos_ += n;
    return report;
}

}  // namespace brinvex
