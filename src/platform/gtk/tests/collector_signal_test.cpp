// The web engine's collector stops the window's thread to read its stack, while that thread waits
// in the main loop between the page's calls. Under ThreadSanitizer, with the engine's own signal,
// the two came to wait on each other for good within a few thousand rounds.
#include "src/platform/gtk/collector_signal.hpp"
#include "src/platform/gtk/shell.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <glib.h>
#include <gtest/gtest.h>
#include <jsc/jsc.h>

namespace brinvex_configurator::platform::gtk {
namespace {

// Ends the process when the rounds stop moving: the stalled thread can report nothing itself.
class Watchdog {
public:
    explicit Watchdog(const std::atomic<long>& rounds) : rounds_(rounds), thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    void watch() {
        long seen = -1;
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::seconds(30), [this] { return done_; })) {
            const long now = rounds_.load();
            if (now == seen) {
                std::fprintf(stderr, "the collector and the main thread wait on each other after %ld rounds\n", now);
                std::fflush(stderr);
                std::_Exit(1);
            }
            seen = now;
        }
    }

    const std::atomic<long>& rounds_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

TEST(CollectorSignal, TheCollectorStopsAndReleasesTheMainThreadWaitingInTheLoop) {
    ASSERT_TRUE(choose_collector_signal());
    std::atomic<long> rounds{0};
    Watchdog watchdog(rounds);
    JSCContext* js = jsc_context_new();
    for (; rounds < 5000; ++rounds) {
        // Garbage for the collector, as the page's calls leave it, then a wait in the loop.
        JSCValue* value = jsc_context_evaluate(
            js, "(() => { const a = []; for (let i = 0; i < 2000; ++i) a.push({ i, s: 'x'.repeat(i % 50) }); "
                "return JSON.stringify(a).length; })()",
            -1);
        ASSERT_GT(jsc_value_to_int32(value), 0);
        g_object_unref(value);
        bool fired = false;
        g_timeout_add(
            1,
            [](gpointer flag) {
                *static_cast<bool*>(flag) = true;
                return gboolean{G_SOURCE_REMOVE};
            },
            &fired);
        while (!fired) {
            g_main_context_iteration(nullptr, TRUE);
        }
    }
    g_object_unref(js);
}

// A window whose process ran the engine first would stall: it ends its start with the reason instead.
TEST(CollectorSignal, AWindowStartedAfterTheEngineEndsItsStartWithTheReason) {
    JSCContext* js = jsc_context_new();
    g_object_unref(js);
    AppContext context;
    context.identity.product_name = "Brinvex Configurator";
    int argc = 1;
    char name[] = "collector_signal_test";
    char* args[] = {name, nullptr};
    char** argv = args;
    bool handler_made = false;
    testing::internal::CaptureStderr();
    const int status = run_shell(argc, argv, context, WebViewOptions{}, [&](AppHandle&) {
        handler_made = true;
        return std::unique_ptr<CommandHandler>();
    });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, kStartFailedStatus);
    EXPECT_FALSE(handler_made);
    EXPECT_EQ(said, "Brinvex Configurator: the web engine started before the window could choose its collector's signal\n");
}

} // namespace
} // namespace brinvex_configurator::platform::gtk
