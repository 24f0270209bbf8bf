#pragma once
// The application's device commands: the list of every attached device of the line, the hot-plug
// refresh, and connecting a listed device into the slot its name selects.
//
// Lock order: the HID context first, then the slots in the order 4-key pad, SE v2 pad, 64-key
// keyboard, v3 pad, SE v2.1 pad (released in reverse).

#include <vector>

#include "brinvex/src/records.hpp"
#include "src/cmd/hid_context.hpp"
#include "src/cmd/slots.hpp"

namespace brinvex_configurator::main {

// Every device of the cached enumeration that a probe recognises, grouped by family in the order
// 4-key pad, SE v2 pad, v3 pad, SE v2.1 pad, 64-key keyboard, pad boot loader, keyboard boot loader;
// afterwards the pending input of every connected family device is drained. Never fails.
std::vector<brinvex::DeviceInfoSerdi> device_list(cmd::HidContext& apiHandle, cmd::Slot4k& deviceHandle4k,
                                                  cmd::Slot3k& deviceHandle3k, cmd::SlotKb& deviceHandleTamsel,
                                                  cmd::SlotV3& deviceHandleV3, cmd::Slot21se& deviceHandleV21se);

// Enumerates again into the cache; true when the set of attached devices changed. Never fails.
bool refresh_devices(cmd::HidContext& apiHandle);

// Opens the device the entry names, if it is one of the cached enumeration's devices of the family
// its name selects, and puts a new device object into that family's slot. False when there is no
// such device or it cannot be opened; no slot changes then.
bool connect_device(cmd::HidContext& apiHandle, cmd::IapSlot& deviceHandleIap, cmd::Slot4k& deviceHandle4k,
                    cmd::Slot3k& deviceHandle3k, cmd::SlotKb& deviceHandleTamsel, cmd::SlotV3& deviceHandleV3,
                    cmd::Slot21se& deviceHandleV21se, brinvex::DeviceInfoSerdi deviceInfo);

// The twin test of the refresh: true when every record of `now` has a twin in `before` and the two
// lists are as long. A record's twin has the same path; for a record without a path, or whose path
// matches none, the same serial number text, or, when it has none, the same vendor and product id.
bool same_devices(const std::vector<cmd::HidRecord>& before, const std::vector<cmd::HidRecord>& now);

} // namespace brinvex_configurator::main
