#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "firmware.hpp"

namespace hidsim {

// The boot loader: erase, program and verify in chunks of up to 60 bytes, each answered by a
// two-byte status in an input report, and end, after which the firmware starts again.
class BootLoader : public Endpoint {
 public:
  void receive(const OutputReport& report, Port& port) override;

  // The image as programmed so far (the bytes up to the end of the highest chunk written).
  const std::vector<std::uint8_t>& image() const { return image_; }

 private:
  void status(std::uint8_t code, Port& port);
  void chunk(const OutputReport& report, bool verify, Port& port);

  std::vector<std::uint8_t> image_;
  bool erased_ = false;
  bool verifying_ = false;
  std::size_t next_offset_ = 0;
};

}  // namespace hidsim
