/*
 * Extracts the record from a write request: it tests the framing, measures the CBOR item and lets
 * the family's check judge those bytes. Some faults refuse the write with an empty result, others
 * are only reported to the port.
 */
#include "stored_record.hpp"

#include <algorithm>
#include <string>

#include "cbor_item.hpp"

namespace hidsim {

std::optional<Bytes> take_record(const Packet& request, WriteFraming framing, std::string_view what,
                                 const std::function<RecordCheck(std::span<const std::uint8_t>)>& check,
                                 Port& port) {
  const std::string name(what);
  if (framing == WriteFraming::Padded && request.data.size() < 62) {
    port.violation(name + " write of " + std::to_string(request.data.size()) +
                   " data bytes: this firmware needs the data filled with zeros to 62 bytes");
    return std::nullopt;
  }
  const auto size = cbor_item_size(request.data);
  if (!size) {
    port.violation(name + " write whose data is no well-formed CBOR item");
    return std::nullopt;
  }
  // What follows the item is padding: a 40-byte record in 62 data bytes leaves a tail of 22.
  const auto tail = std::span(request.data).subspan(*size);
  if (framing == WriteFraming::Plain && !tail.empty()) {
    port.violation(name + " write carries " + std::to_string(tail.size()) +
                   " bytes after the record; this device takes its records unpadded");
  } else if (!std::all_of(tail.begin(), tail.end(), [](std::uint8_t b) { return b == 0; })) {
    port.violation(name + " write is padded with non-zero bytes");
  }
  const std::span<const std::uint8_t> record(request.data.data(), *size);
  const auto verdict = check(record);
  // Reporting and refusing are separate, so an accepted record can still cause a violation.
  if (!verdict.problem.empty()) {
    port.violation(name + " write: " + verdict.problem);
  }
  if (!verdict.accepted) {
    return std::nullopt;
  }
  // Copied because the span points into the request.
  return Bytes(record.begin(), record.end());
}

}  // namespace hidsim
