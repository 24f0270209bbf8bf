#pragma once
// The command bodies every device family shares, over the family's command traits (`Device`,
// `log_target`; see probe_family): device info, status, reset, firmware erase and saving the key
// configuration. Each holds the family's slot for its whole run.

#include "brinvex/src/records.hpp"
#include "src/cmd/device_info.hpp"
#include "src/cmd/device_slot.hpp"
#include "src/cmd/device_status.hpp"
#include "src/cmd/run_operation.hpp"

namespace brinvex_configurator::cmd {

template <class Family>
using SlotOf = DeviceSlot<typename Family::Device>;

// Answers the name and version both reads have just cached.
template <class Family>
Result<DeviceInfo> get_device_info(SlotOf<Family>& slot) {
    return run_operation(slot, [](auto& device) { return read_device_info(device, Family::log_target); });
}

template <class Family>
Result<brinvex::DeviceStatus> get_device_status(SlotOf<Family>& slot) {
    return run_operation(slot, [](auto& device) { return read_status(device, Family::log_target); });
}

// The device leaves the bus afterwards; its object stays in the slot until a connect replaces it.
template <class Family>
Result<void> reset_device(SlotOf<Family>& slot) {
    return run_operation(slot, &Family::Device::reset);
}

template <class Family>
Result<void> erase_firmware(SlotOf<Family>& slot) {
    return run_operation(slot, &Family::Device::erase_firmware);
}

template <class Family>
Result<void> save_key_config(SlotOf<Family>& slot) {
    return run_operation(slot, &Family::Device::save_key_config);
}

}  // namespace brinvex_configurator::cmd
