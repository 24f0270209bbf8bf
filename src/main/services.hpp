#pragma once
// What the core supplies to command bodies, by the type of the body's parameter: the calling window,
// the application's services and the shared state registered at start.

#include <type_traits>

#include "src/platform/app_handle.hpp"
#include "src/platform/request.hpp"

namespace brinvex_configurator::main {

struct Services {
    platform::AppHandle& app;
};

// Shared state behind a lock (a device slot, the HID context). A task whose first supplied object is
// one of these queues behind the other tasks that wait for it.
template <class T>
inline constexpr bool locks_v = false;

template <class T>
T& shared(Services& services);

template <class>
inline constexpr bool always_false = false;

template <class T>
T& supply(Services& services, platform::Request& request) {
    platform::AppHandle& app = services.app;
    if constexpr (std::is_same_v<T, platform::Window> || std::is_same_v<T, platform::EventSink>) {
        // The calling window; events of a command go back to the page that called it.
        return request.window != nullptr ? *request.window : app.window;
    } else if constexpr (std::is_same_v<T, platform::AppHandle>) {
        return app;
    } else if constexpr (std::is_same_v<T, platform::FileDialogs>) {
        return app.files;
    } else if constexpr (std::is_same_v<T, platform::MessageDialogs>) {
        return app.dialogs;
    } else if constexpr (std::is_same_v<T, platform::UrlOpener>) {
        return app.opener;
    } else if constexpr (locks_v<T>) {
        return shared<T>(services);
    } else {
        static_assert(always_false<T>, "the core supplies no object of this type");
    }
}

} // namespace brinvex_configurator::main
