#include "src/platform/gtk/shell.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <boost/asio/thread_pool.hpp>
#include <gtk/gtk.h>
#include <spdlog/spdlog.h>

#include "src/platform/gtk/collector_signal.hpp"
#include "src/platform/gtk/file_dialogs.hpp"
#include "src/platform/gtk/main_thread.hpp"
#include "src/platform/gtk/message_dialogs.hpp"
#include "src/platform/gtk/url_opener.hpp"
#include "src/platform/store_registry.hpp"

namespace brinvex_configurator::platform::gtk {

namespace {

// How long the work still running when the window closes may take to end by itself.
constexpr guint kShutdownGraceMs = 500;

// Waits for the threads' work to end while the main loop keeps serving them (a task may be waiting
// for the window's thread), but not longer than the grace. False when work is still running then.
bool finish_within_grace(std::vector<std::function<void()>> joins) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Owns what it reads: when time is up it is left running, and the process ends under it.
    std::thread joiner([joins = std::move(joins), done] {
        for (const auto& join : joins) {
            join();
        }
        done->store(true);
        g_main_context_wakeup(nullptr);
    });
    bool expired = false;
    const guint timer = g_timeout_add(kShutdownGraceMs, [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
    }, &expired);
    while (!done->load() && !expired) {
        g_main_context_iteration(nullptr, TRUE);
    }
    if (!done->load()) {
        joiner.detach(); // the process ends before the pools do
        return false;
    }
    if (!expired) {
        g_source_remove(timer);
    }
    joiner.join();
    return true;
}

// Ends the process at once, without waiting for blocked work (a device wait, a file dialog, the
// firmware updater, a network request) and without destroying what it still uses.
[[noreturn]] void end_now(int status) {
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

} // namespace

int run_shell(int& argc, char**& argv, const AppContext& context, WebViewOptions options,
              const HandlerFactory& make_handler) {
    if (!choose_collector_signal()) {
        // Only a ThreadSanitizer build can fail here, and its window would stall on the collector.
        std::fprintf(stderr, "%s: the web engine started before the window could choose its collector's signal\n",
                     context.identity.product_name.c_str());
        return kStartFailedStatus;
    }
    if (gtk_init_check(&argc, &argv) == FALSE) {
        std::fprintf(stderr, "%s: cannot open a display; the program needs a graphical session "
                             "(DISPLAY or WAYLAND_DISPLAY is not set or not reachable)\n",
                     context.identity.product_name.c_str());
        return kStartFailedStatus;
    }
    set_main_thread();

    const AppPaths paths = app_paths_for(context.identity.identifier);
    StoreRegistry stores(paths.data_dir);
    GioUrlOpener opener;
    boost::asio::thread_pool delivery(1);
    boost::asio::thread_pool platform_io(1);
    TaskPool workers;
    {
        WebViewWindow window(context, stores, opener, delivery, platform_io, options);
        auto parent = [&window] { return window.gtk_window(); };
        GtkMessageDialogs dialogs(parent);
        GtkFileDialogs files(parent);
        AppHandle handle{context, paths, window, dialogs, files, opener, workers};
        const std::unique_ptr<CommandHandler> handler = make_handler(handle);

        window.start(*handler);
        gtk_main();
        if (!finish_within_grace({[&delivery] { delivery.join(); }, [&platform_io] { platform_io.join(); },
                                  [&workers] { workers.join(); }})) {
            end_now(0);
        }
    }
    return 0;
}

} // namespace brinvex_configurator::platform::gtk
