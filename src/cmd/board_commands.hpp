#pragma once
// The command bodies of the 64-key keyboard and the v3 pad that the small pads do not share
// (src/cmd/common_commands.hpp has those), one per shape over the family's command traits:
//     (the probe traits of probe_family)
//     using Config = ...;                                          // the interface configuration
//     static Result<Config, DeviceError> read_config(Device&);     // GetKeyConfig, converted
//     static Status write_config(Device&, Config);                 // SetKeyConfig
//     static Result<Records, DeviceError> debug(Device&);          // every live record
//     static Result<Records, DeviceError> debug_part(Device&, std::uint8_t part);
//     static Config default_config();
// Each body holds its family's slot for its whole run, every part of a read in several parts
// included.

#include <cstdint>
#include <utility>
#include <vector>

#include "brinvex/src/board/board_device.hpp"
#include "src/cmd/common_commands.hpp"
#include "src/cmd/run_operation.hpp"

namespace brinvex_configurator::cmd::board {

using brinvex::board::BoardDevice;

// The indexes go out as given: not sorted, not checked, repeats kept, an empty list sent empty.
template <class Family>
Result<void> calibration_key(SlotOf<Family>& slot, std::vector<std::uint8_t> keyIndexs) {
    return run_operation(slot, &BoardDevice::calibration_key, std::span<const std::uint8_t>(keyIndexs));
}

template <class Family>
Result<void> clear_config(SlotOf<Family>& slot) {
    return run_in_order(slot, &BoardDevice::clear_hall_config, &BoardDevice::clear_key_config);
}

// The part number goes out unchanged; the device's reply decides.
template <class Family>
auto get_debug_value_part(SlotOf<Family>& slot, std::uint8_t index) {
    return run_operation(slot, &Family::debug_part, index);
}

template <class Family>
auto get_debug_value(SlotOf<Family>& slot) {
    return run_operation(slot, &Family::debug);
}

template <class Family>
auto get_hall_config(SlotOf<Family>& slot) {
    return run_operation(slot, &Family::Device::get_hall_config);
}

template <class Family>
auto get_keystates(SlotOf<Family>& slot) {
    return run_operation(slot, &Family::Device::debug_key_state);
}

template <class Family>
auto get_keyvalues(SlotOf<Family>& slot) {
    return run_operation(slot, &Family::Device::debug_value);
}

template <class Family>
auto get_key_calibrate_status(SlotOf<Family>& slot) {
    return run_operation(slot, &Family::Device::calibrate_key_status);
}

template <class Family>
Result<typename Family::Config> get_key_config(SlotOf<Family>& slot) {
    return run_operation(slot, &Family::read_config);
}

template <class Family>
Result<void> set_key_config(SlotOf<Family>& slot, typename Family::Config config) {
    return run_operation(slot, &Family::write_config, std::move(config));
}

}  // namespace brinvex_configurator::cmd::board
