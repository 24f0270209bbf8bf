#pragma once
// Protocol messages and their wire form: a packet id, a 16-bit big-endian data length and the data,
// cut into 65-byte HID output reports.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brinvex {

inline constexpr std::size_t kOutputReportSize = 65;  // report id 0x00 and 64 bytes
inline constexpr std::size_t kInputReportSize = 64;
inline constexpr std::size_t kMaxPacketData = 0xFFFF;  // what the length field can hold
inline constexpr std::size_t kPaddedDataSize = 62;     // minimum data size of a padded frame
inline constexpr std::uint8_t kContinuationMarker = 0xFE;

using OutputReport = std::array<std::uint8_t, kOutputReportSize>;
using InputReport = std::array<std::uint8_t, kInputReportSize>;

// Iterates over the output reports of one frame: the first carries frame bytes 0..63, each further
// one the continuation marker and the next 63 frame bytes; bytes past the frame are zero.
class ReportChunks {
public:
    explicit ReportChunks(std::vector<std::uint8_t> frame) : frame_(std::move(frame)) {}

    std::optional<OutputReport> next();
    std::size_t remaining_bytes() const { return frame_.size() - pos_; }

private:
    std::vector<std::uint8_t> frame_;
    std::size_t pos_ = 0;
};

struct Packet {
    std::uint8_t id = 0;
    std::vector<std::uint8_t> data;

    static Packet with_byte(std::uint8_t id, std::uint8_t byte) { return Packet{id, {byte}}; }

    // The frame: id, the low 16 bits of the data length big-endian, the data.
    std::vector<std::uint8_t> encode() const;
    // The padded frame: the length field holds max(n, 62) and the data is followed by zeros up to 62 bytes.
    std::vector<std::uint8_t> encode_padded() const;

    ReportChunks into_reports() && { return ReportChunks(encode()); }
    ReportChunks into_padded_reports() && { return ReportChunks(encode_padded()); }

    // "Packet { id: 3, data: [1, 2] }"
    std::string debug() const;

    friend bool operator==(const Packet&, const Packet&) = default;
};

}  // namespace brinvex
