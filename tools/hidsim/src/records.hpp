#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device_setup.hpp"

namespace hidsim {

using Bytes = std::vector<std::uint8_t>;

// The CBOR records a device of the family holds when it leaves the factory. `old_form` selects the
// keyboard record of firmware 0.1.2, which has no SOCD fields.
Bytes default_key_record(Family family, bool old_form);
// Only the three small pads keep a light record; the others answer an empty vector.
Bytes default_light_record(Family family);

// What the firmware makes of a record the host wrote.
struct RecordCheck {
  bool accepted = true;
  std::string problem;  // empty when the record is as the firmware expects it
};

RecordCheck check_key_record(Family family, bool old_form, std::span<const std::uint8_t> record);
RecordCheck check_light_record(Family family, std::span<const std::uint8_t> record);

}  // namespace hidsim
