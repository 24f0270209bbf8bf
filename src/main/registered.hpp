#pragma once
// The shared objects registered once at start and kept for the whole run: the HID context with the
// six device slots, the HTTP client and the update settings. The command bodies receive them, by
// type, from the dispatcher; the page never sends them.

#include "src/cmd/shared_state.hpp"
#include "src/main/http_client.hpp"
#include "src/main/update_settings.hpp"

namespace brinvex_configurator::main {

struct Registered {
    // Over the HID library's first enumeration (cmd::start_hid_library).
    explicit Registered(cmd::HidLibrary library);
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

    cmd::SharedState devices;
    HttpClient client; // every request limited to 5 seconds in all
    UpdateSettings update;
};

} // namespace brinvex_configurator::main
