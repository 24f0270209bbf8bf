/*
 * Joins output reports into packets and cuts replies into input reports. A frame is an id, a
 * two-byte big-endian length and the data, spread over as many reports as it needs. FrameAssembler
 * keeps the open frame between pushes and reports problems without throwing; ReplySender keeps the
 * unsent rest of one reply and the counter its next acknowledgement must carry.
 */
#include "framing.hpp"

#include <algorithm>

namespace hidsim {
namespace {

constexpr std::uint8_t continuation_marker = 0xFE;

bool all_zero(const OutputReport& report, std::size_t from) {
  return std::all_of(report.begin() + static_cast<std::ptrdiff_t>(from), report.end(),
                     [](std::uint8_t b) { return b == 0; });
}

}  // namespace

FrameAssembler::Result FrameAssembler::push(const OutputReport& report) {
  Result result;
  if (report[0] != 0) {
    result.problems.push_back("output report id is " + std::to_string(report[0]) + ", not 0");
  }
  // The cut-off frame is dropped, but this report is then read as the start of a new one.
  if (expected_ != 0 && report[1] != continuation_marker) {
    result.problems.push_back("a frame of " + std::to_string(expected_) + " bytes was cut off after " +
                              std::to_string(frame_.size()) +
                              " bytes: the next report has no continuation marker 0xFE");
    frame_.clear();
    expected_ = 0;
  }
  std::size_t used_to = 0;  // report bytes before this index belong to the frame
  if (expected_ == 0) {
    if (report[1] == continuation_marker) {
      result.problems.push_back("continuation report without a frame in progress");
      return result;
    }
    // Length bytes 0x00 0x64 announce 100 data bytes, so 103 are expected: 64 from this report, 39
    // from the next, whose bytes from index 41 on must be zero.
    expected_ = 3 + ((std::size_t{report[2]} << 8) | report[3]);
    const std::size_t take = std::min<std::size_t>(expected_, 64);
    frame_.assign(report.begin() + 1, report.begin() + 1 + static_cast<std::ptrdiff_t>(take));
    used_to = 1 + take;
  } else {
    const std::size_t take = std::min<std::size_t>(expected_ - frame_.size(), 63);
    frame_.insert(frame_.end(), report.begin() + 2, report.begin() + 2 + static_cast<std::ptrdiff_t>(take));
    used_to = 2 + take;
  }
  if (!all_zero(report, used_to)) {
    result.problems.push_back("non-zero bytes after the end of the frame in an output report");
  }
  // A length of zero completes at once with empty data.
  if (frame_.size() == expected_) {
    Packet packet;
    packet.id = frame_[0];
    packet.data.assign(frame_.begin() + 3, frame_.end());
    result.packet = std::move(packet);
    frame_.clear();
    expected_ = 0;
  }
  return result;
}

InputReport ReplySender::start(const Packet& reply) {
  id_ = reply.id;
  data_ = reply.data;
  counter_ = 1;
  InputReport report{};
  report[0] = reply.id;
  report[1] = static_cast<std::uint8_t>(data_.size() >> 8);
  report[2] = static_cast<std::uint8_t>(data_.size() & 0xFF);
  // The three header bytes leave room for 61 data bytes; later reports carry 64 and no header.
  offset_ = std::min<std::size_t>(data_.size(), 61);
  std::copy_n(data_.begin(), offset_, report.begin() + 3);
  return report;
}

InputReport ReplySender::next() {
  InputReport report{};
  const std::size_t take = std::min<std::size_t>(data_.size() - offset_, 64);
  std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(offset_), take, report.begin());
  offset_ += take;
  counter_ = static_cast<std::uint8_t>(counter_ + 1);  // wraps from 255 to 0
  return report;
}

// Empty data with offset 0 makes pending() false.
void ReplySender::abandon() {
  data_.clear();
  offset_ = 0;
}

std::size_t ReplySender::report_count(std::size_t length) {
  // Rounds up: 125 bytes give 1 + 127 / 64 = 2 reports, 126 give 1 + 128 / 64 = 3.
  return length <= 61 ? 1 : 1 + (length - 61 + 63) / 64;
}

}  // namespace hidsim
