#pragma once

#include <string>
#include <string_view>

#include "firmware_state.hpp"

namespace hidsim {

// What the control's "state" command prints for a device: one line of JSON with its firmware
// version, status flags, per-key calibration and, per configuration record, the record in use
// ("loaded") and the one a restart loads ("saved": the factory record while the status says none
// is stored), decoded from CBOR with the record's own field names. A record that is no CBOR shows
// as {"undecodable": "<hex>"}.
std::string state_json(std::string_view id, const FirmwareState& state);

}  // namespace hidsim
