#pragma once

#include <span>
#include <string>
#include <string_view>

namespace hidsim {

class Bus;
class Unit;

// The control commands that reach into one device's firmware. `target` is a device as Bus::find
// takes it; each throws std::invalid_argument with a readable text.

// The device and its firmware; a device attached as a boot loader has none until an upload ends.
Unit& unit_with_firmware(Bus& bus, std::string_view target);

// "state TARGET": the JSON line of state_json.
std::string device_state(Bus& bus, std::string_view target);
// "set-status TARGET FLAG=0|1...".
void set_status(Bus& bus, std::string_view target, std::span<const std::string_view> settings);
// "key TARGET KEY auto|SETTING...".
void hold_key(Bus& bus, std::string_view target, std::string_view key, std::span<const std::string_view> settings);

}  // namespace hidsim
