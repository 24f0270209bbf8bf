#pragma once

#include <exception>
#include <functional>
#include <future>
#include <type_traits>

namespace brinvex_configurator::platform::gtk {

// Runs `fn` later on the GTK main thread (also when called from it), in the order of the calls.
void post_to_main(std::function<void()> fn);

// The thread that runs the GTK main loop; call once, from it, before anything is posted.
void set_main_thread();

[[nodiscard]] bool on_main_thread();

// Runs `fn` on the GTK main thread and waits for its result; directly when already there.
template <class F>
auto call_on_main(F&& fn) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    if (on_main_thread()) {
        return fn();
    }
    std::promise<R> promise;
    auto future = promise.get_future();
    post_to_main([&] {
        try {
            if constexpr (std::is_void_v<R>) {
                fn();
                promise.set_value();
            } else {
                promise.set_value(fn());
            }
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    });
    return future.get();
}

} // namespace brinvex_configurator::platform::gtk
