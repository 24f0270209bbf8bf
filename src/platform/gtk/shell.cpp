#include "src/platform/gtk/shell.hpp"

#include <atomic>
#include <cstdio>
#include <thread>

#include <boost/asio/thread_pool.hpp>
#include <gtk/gtk.h>

#include "src/platform/gtk/file_dialogs.hpp"
#include "src/platform/gtk/main_thread.hpp"
#include "src/platform/gtk/message_dialogs.hpp"
#include "src/platform/gtk/url_opener.hpp"
#include "src/platform/store_registry.hpp"

namespace brinvex_configurator::platform::gtk {

namespace {

// Waits for the threads' work to end while the main loop keeps serving them, so that a task waiting
// for the window's thread cannot hang the exit.
void join_serving_main(boost::asio::thread_pool& delivery, TaskPool& workers) {
    std::atomic<bool> done{false};
    std::thread joiner([&] {
        delivery.join();
        workers.join();
        done = true;
        g_main_context_wakeup(nullptr);
    });
    while (!done) {
        g_main_context_iteration(nullptr, TRUE);
    }
    joiner.join();
}

} // namespace

int run_shell(int& argc, char**& argv, const AppContext& context, WebViewOptions options,
              const HandlerFactory& make_handler) {
    if (gtk_init_check(&argc, &argv) == FALSE) {
        std::fprintf(stderr, "%s: cannot open a display; the program needs a graphical session "
                             "(DISPLAY or WAYLAND_DISPLAY is not set or not reachable)\n",
                     context.identity.product_name.c_str());
        return 1;
    }
    set_main_thread();

    const AppPaths paths = app_paths_for(context.identity.identifier);
    StoreRegistry stores(paths.data_dir);
    GioUrlOpener opener;
    boost::asio::thread_pool delivery(1);
    TaskPool workers;
    {
        WebViewWindow window(context, stores, opener, delivery, options);
        auto parent = [&window] { return window.gtk_window(); };
        GtkMessageDialogs dialogs(parent);
        GtkFileDialogs files(parent);
        AppHandle handle{context, paths, window, dialogs, files, opener, workers};
        const std::unique_ptr<CommandHandler> handler = make_handler(handle);

        window.start(*handler);
        gtk_main();
        join_serving_main(delivery, workers);
    }
    return 0;
}

} // namespace brinvex_configurator::platform::gtk
