/*
 * Simulates the upload protocol of the boot loader: each output report carries a command byte that
 * erases, programs, verifies or ends. The order is erase, program chunks from offset 0 upwards,
 * verify chunks from offset 0 again, then end. image_ stands for the flash, and erased_,
 * verifying_ and next_offset_ track how far the host has come. Departures from the protocol are
 * reported to the Port as violations; some also get a failed status, while others are carried out
 * all the same.
 */
#include "boot_loader.hpp"

#include <algorithm>
#include <string>

namespace hidsim {
namespace {

constexpr std::uint8_t cmd_program = 0x80;
constexpr std::uint8_t cmd_erase = 0x81;
constexpr std::uint8_t cmd_verify = 0x82;
constexpr std::uint8_t cmd_end = 0x83;

constexpr std::uint8_t status_ok = 0x00;
constexpr std::uint8_t status_failed = 0x01;

// `from` must not exceed the report's size; equal to it, the range is empty and counts as zero.
bool zero_from(const OutputReport& report, std::size_t from) {
  return std::all_of(report.begin() + static_cast<std::ptrdiff_t>(from), report.end(),
                     [](std::uint8_t b) { return b == 0; });
}

}  // namespace

void BootLoader::receive(const OutputReport& report, Port& port) {
  auto& faults = port.faults();
  // A silent device does nothing at all with the report: no state changes, no violation is
  // recorded and no status goes out.
  if (faults.silent) {
    return;
  }
  if (report[0] != 0) {
    port.violation("output report id is " + std::to_string(report[0]) + ", not 0");
  }
  switch (report[1]) {
    case cmd_erase:
      if (!zero_from(report, 2)) {
        port.violation("erase report with non-zero bytes after the command");
      }
      // An erase also restarts the sequence, so a host can begin again in the middle of an upload.
      // Chunks sent before the first erase are refused.
      image_.clear();
      erased_ = true;
      verifying_ = false;
      next_offset_ = 0;
      status(status_ok, port);
      break;
    case cmd_program:
      chunk(report, false, port);
      break;
    case cmd_verify:
      chunk(report, true, port);
      break;
    // End gets no status report. The transition copies the image out, so it has to be complete by
    // now.
    case cmd_end:
      if (report[2] != 0x02 || !zero_from(report, 3)) {
        port.violation("end report is not 0x83 0x02 followed by zero bytes");
      }
      port.note("boot loader: upload ended with an image of " + std::to_string(image_.size()) + " bytes");
      port.transition(Transition::LeaveBootLoader);
      break;
    default:
      port.violation("boot loader got the unknown command byte " + std::to_string(report[1]));
      break;
  }
}

void BootLoader::chunk(const OutputReport& report, bool verify, Port& port) {
  const char* what = verify ? "verify" : "program";
  const std::size_t n = report[2];
  // The offset is little-endian: bytes 0x34 0x12 mean 0x1234.
  const std::size_t offset = report[3] | (std::size_t{report[4]} << 8);
  // This check must precede any use of n as a length: it keeps 5 + n, the end of the data within
  // the report, at 65 or below.
  if (n == 0 || n > 60) {
    port.violation(std::string(what) + " chunk of " + std::to_string(n) + " bytes; a chunk holds 1 to 60");
    status(status_failed, port);
    return;
  }
  if (!zero_from(report, 5 + n)) {
    port.violation(std::string(what) + " chunk with non-zero bytes after its " + std::to_string(n) + " data bytes");
  }
  if (!erased_) {
    port.violation(std::string(what) + " chunk before an erase");
    status(status_failed, port);
    return;
  }
  // The first verify chunk after programming begins a second pass, so the expected offset goes
  // back to 0.
  if (verify && !verifying_) {
    verifying_ = true;
    next_offset_ = 0;
  } else if (!verify && verifying_) {
    port.violation("program chunk after the verify pass began");
  }
  // A wrong offset is recorded but still used, and the next chunk is expected to follow on from
  // it.
  if (offset != next_offset_) {
    port.violation(std::string(what) + " chunk at offset " + std::to_string(offset) + ", expected " +
                   std::to_string(next_offset_));
  }
  // The sum wraps like the 16-bit field: after 60 bytes at 0xFFF0 the next offset is 0x002C.
  next_offset_ = (offset + n) & 0xFFFF;
  const auto data = report.begin() + 5;
  if (verify) {
    // The length test comes first so that the comparison never reads past the end of the image.
    const bool same = offset + n <= image_.size() &&
                      std::equal(data, data + static_cast<std::ptrdiff_t>(n),
                                 image_.begin() + static_cast<std::ptrdiff_t>(offset));
    status(same ? status_ok : status_failed, port);
    return;
  }
  // The offset is all the device knows of the position: like the flash it stands for, the image
  // is written at the 16-bit offset.
  if (image_.size() < offset + n) {
    // Skipped bytes read as 0xFF: with 60 bytes held, a 60-byte chunk at offset 120 grows the
    // image to 180 and leaves 60 to 119 at 0xFF.
    image_.resize(offset + n, 0xFF);
  }
  std::copy(data, data + static_cast<std::ptrdiff_t>(n), image_.begin() + static_cast<std::ptrdiff_t>(offset));
  status(status_ok, port);
}

// Both faults fire once and are then cleared. The report is sent before the vanish, because
// leaving the bus removes the nodes it is delivered through.
void BootLoader::status(std::uint8_t code, Port& port) {
  auto& faults = port.faults();
  if (faults.wrong_id) {
    port.note("fault: status " + std::to_string(*faults.wrong_id) + " in place of " + std::to_string(code));
    code = *faults.wrong_id;
    faults.wrong_id.reset();
  }
  InputReport report{};
  report[0] = code;
  port.send(report);
  if (faults.vanish) {
    faults.vanish = false;
    port.note("fault: the boot loader leaves the bus");
    port.transition(Transition::Vanish);
  }
}

}  // namespace hidsim
