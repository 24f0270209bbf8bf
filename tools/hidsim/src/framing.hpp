#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hidsim {

using OutputReport = std::array<std::uint8_t, 65>;  // report id 0, then 64 bytes
using InputReport = std::array<std::uint8_t, 64>;

struct Packet {
  std::uint8_t id = 0;
  std::vector<std::uint8_t> data;
};

// Device side of the output direction: joins 65-byte output reports into frames.
class FrameAssembler {
 public:
  struct Result {
    std::optional<Packet> packet;       // set when the report completed a frame
    std::vector<std::string> problems;  // protocol violations found in this report
  };

  Result push(const OutputReport& report);
  bool in_progress() const { return expected_ != 0; }

 private:
  std::vector<std::uint8_t> frame_;
  std::size_t expected_ = 0;  // frame length announced by the first report; 0: no frame open
};

// Device side of the input direction: cuts a reply into 64-byte input reports and releases each
// further report only for the matching acknowledgement.
class ReplySender {
 public:
  // Starts a reply; answers its first report.
  InputReport start(const Packet& reply);
  bool pending() const { return offset_ < data_.size(); }
  std::uint8_t reply_id() const { return id_; }
  std::uint8_t expected_counter() const { return counter_; }
  std::size_t reports_left() const { return (data_.size() - offset_ + 63) / 64; }
  // The next report after a correct acknowledgement.
  InputReport next();
  void abandon();

  // Number of input reports a reply of `length` data bytes takes.
  static std::size_t report_count(std::size_t length);

 private:
  std::vector<std::uint8_t> data_;
  std::size_t offset_ = 0;
  std::uint8_t id_ = 0;
  std::uint8_t counter_ = 1;
};

}  // namespace hidsim
