#include "src/platform/gtk/main_thread.hpp"

#include <atomic>
#include <thread>

#include <glib.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace brinvex_configurator::platform::gtk {

namespace {

std::atomic<std::thread::id>& main_thread_id() {
    static std::atomic<std::thread::id> id;
    return id;
}

// The function travels to the main thread through GLib's main context, whose lock ThreadSanitizer
// cannot see; tell it that the hand-off orders what the poster wrote before what the main thread reads.
void handed_over(void* data) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(data);
#else
    (void)data;
#endif
}

void taken_over(void* data) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(data);
#else
    (void)data;
#endif
}

gboolean run_once(gpointer data) {
    taken_over(data);
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void destroy(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

} // namespace

void post_to_main(std::function<void()> fn) {
    auto* holder = new std::function<void()>(std::move(fn));
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, run_once, holder, destroy);
    handed_over(holder);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

void set_main_thread() {
    main_thread_id().store(std::this_thread::get_id());
}

bool on_main_thread() {
    return main_thread_id().load() == std::this_thread::get_id();
}

} // namespace brinvex_configurator::platform::gtk
