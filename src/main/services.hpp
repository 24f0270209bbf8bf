#pragma once
// What the core supplies to command bodies, by the type of the body's parameter: the calling window,
// the application's services and the shared objects registered at start.

#include <tuple>
#include <type_traits>

#include "src/main/registered.hpp"
#include "src/platform/app_handle.hpp"
#include "src/platform/request.hpp"

namespace brinvex_configurator::main {

struct Services {
    platform::AppHandle& app;
    Registered& registered;
};

template <class T, class... Us>
inline constexpr bool is_one_of = (std::is_same_v<T, Us> || ...);

// Shared objects behind a lock (a device slot, the HID context). A task whose first supplied object
// is one of these queues behind the other tasks that wait for it.
template <class T>
inline constexpr bool locks_v = is_one_of<std::remove_const_t<T>, cmd::HidContext, cmd::Slot4k, cmd::Slot3k,
                                          cmd::Slot21se, cmd::SlotKb, cmd::SlotV3, cmd::IapSlot>;

// The registered object of type T: each type is registered once.
template <class T>
T& shared(Services& services) {
    Registered& r = services.registered;
    cmd::SharedState& d = r.devices;
    auto registered = std::tie(d.hid, d.slot4k, d.slot3k, d.slot21se, d.slot_kb, d.slot_v3, d.slot_iap, r.client,
                               r.update);
    return std::get<std::remove_const_t<T>&>(registered);
}

template <class T>
T& supply(Services& services, platform::Request& request) {
    using U = std::remove_const_t<T>;
    platform::AppHandle& app = services.app;
    if constexpr (is_one_of<U, platform::Window, platform::EventSink>) {
        // The calling window; events of a command go back to the page that called it.
        return request.window != nullptr ? *request.window : app.window;
    } else if constexpr (std::is_same_v<U, platform::AppHandle>) {
        return app;
    } else if constexpr (std::is_same_v<U, platform::FileDialogs>) {
        return app.files;
    } else if constexpr (std::is_same_v<U, platform::MessageDialogs>) {
        return app.dialogs;
    } else if constexpr (std::is_same_v<U, platform::UrlOpener>) {
        return app.opener;
    } else {
        return shared<T>(services);
    }
}

} // namespace brinvex_configurator::main
