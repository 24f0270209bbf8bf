#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device_setup.hpp"
#include "status_flags.hpp"
#include "stored_record.hpp"

namespace hidsim {

// A copy of what a firmware keeps, for the control's "state" command.
struct FirmwareState {
  Family family = Family::Pad4k;
  std::string version;
  StatusFlags status;
  std::vector<bool> calibrated;  // per Hall key; false while the key calibrates
  StoredRecord key;
  std::optional<StoredRecord> light;  // only on the small pads
};

}  // namespace hidsim
