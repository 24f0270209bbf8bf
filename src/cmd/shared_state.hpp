#pragma once
// The shared objects every command reaches: the HID context and the six device slots, all made once
// at start-up and kept for the whole run. Commands that take several locks take `hid` first, then
// the slots in the order slot4k, slot3k, slot_kb, slot_v3, slot21se (release in reverse).
//
// Start-up, on the main thread before any other thread runs:
//     auto library = cmd::start_hid_library();   // or why the program cannot start
//     cmd::SharedState state(std::move(*library));

#include <utility>

#include "src/cmd/hid_context.hpp"
#include "src/cmd/slots.hpp"

namespace brinvex_configurator::cmd {

struct SharedState {
    explicit SharedState(HidLibrary library) : hid(std::move(library)) {}
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    HidContext hid;
    Slot4k slot4k;
    Slot3k slot3k;
    Slot21se slot21se;
    SlotKb slot_kb;
    SlotV3 slot_v3;
    IapSlot slot_iap;
};

}  // namespace brinvex_configurator::cmd
