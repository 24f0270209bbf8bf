/*
 * Reads status settings into a StatusChange in which only the named flags are filled. One bad
 * setting throws, so no partial change is returned, and a flag given twice keeps its last value.
 */
#include "status_flags.hpp"

#include <stdexcept>
#include <string>

#include "setting_text.hpp"

namespace hidsim {

StatusChange parse_status_change(std::span<const std::string_view> settings) {
  if (settings.empty()) {
    throw std::invalid_argument("set-status needs at least one of key=0|1 light=0|1 hall=0|1 enabled=0|1");
  }
  StatusChange change;
  for (const auto text : settings) {
    const auto [name, value] = split_setting(text);
    // A text without '=' has an empty optional here, which differs from both strings and is
    // refused as well.
    if (value != "0" && value != "1") {
      throw std::invalid_argument("'" + std::string(text) + "': a status flag is set to 0 or 1");
    }
    const bool on = value == "1";
    if (name == "key") {
      change.key = on;
    } else if (name == "light") {
      change.light = on;
    } else if (name == "hall") {
      change.hall = on;
    } else if (name == "enabled") {
      change.enabled = on;
    } else {
      throw std::invalid_argument("unknown status flag '" + std::string(name) +
                                  "' (known: key, light, hall, enabled)");
    }
  }
  return change;
}

}  // namespace hidsim
