#pragma once
// Running device operations in a slot, as every device command does: lock, answer
// device_disconnected for an empty slot, else run and answer the result or the device error.

#include <functional>
#include <utility>

#include "brinvex/src/device_link.hpp"
#include "src/cmd/device_slot.hpp"

namespace brinvex_configurator::cmd {

// One operation, a member function of the device object called with `args`; answers its value.
template <class Device, class Operation, class... Args>
auto run_operation(DeviceSlot<Device>& slot, Operation operation, Args&&... args) {
    return slot.with_device(
        [&](Device& device) { return std::invoke(operation, device, std::forward<Args>(args)...); });
}

// Operations without a value, in order; the first failure ends the run and is the answer, the
// operations after it are not run.
template <class Device, class... Operations>
Result<void> run_in_order(DeviceSlot<Device>& slot, Operations... operations) {
    return slot.with_device([&](Device& device) {
        brinvex::Status status;
        (void)((status = std::invoke(operations, device)) && ...);
        return status;
    });
}

}  // namespace brinvex_configurator::cmd
