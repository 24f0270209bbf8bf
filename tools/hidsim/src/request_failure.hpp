#pragma once

#include <string_view>

#include "firmware.hpp"

namespace hidsim {

// Reads "REQUEST", "REQUEST:ID" or "REQUEST:vanish", where REQUEST is a packet kind of the device's
// packet-id set by name ("SetLightConfig") or number ("103"); without an answer the request is
// refused with Bad. `board` selects the set of the keyboard and the v3 pad. Throws
// std::invalid_argument.
RequestFailure parse_request_failure(std::string_view text, bool board);

}  // namespace hidsim
