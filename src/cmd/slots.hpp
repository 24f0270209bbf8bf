#pragma once
// The six device slots by family: the device object each holds.

#include "brinvexv21se/src/brinvex.hpp"
#include "brinvexv2/src/brinvex.hpp"
#include "brinvexv2se/src/brinvex.hpp"
#include "brinvexv3/src/trellwick.hpp"
#include "hid-iap/src/iap.hpp"
#include "src/cmd/device_slot.hpp"
#include "tamsel/src/trellwick.hpp"

namespace brinvex_configurator::cmd {

using Slot4k = DeviceSlot<brinvexv2::Brinvex>;      // 4-key pad
using Slot3k = DeviceSlot<brinvexv2se::Brinvex>;    // SE v2 pad
using Slot21se = DeviceSlot<brinvexv21se::Brinvex>; // SE v2.1 pad
using SlotKb = DeviceSlot<tamsel::Trellwick>;       // 64-key keyboard
using SlotV3 = DeviceSlot<brinvexv3::BrinvexV3>;    // v3 pad
using IapSlot = DeviceSlot<hid_iap::IAP>;           // the pad boot loader's upload handle

}  // namespace brinvex_configurator::cmd
