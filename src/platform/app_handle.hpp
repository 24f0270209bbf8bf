#pragma once

#include "src/platform/app_context.hpp"
#include "src/platform/app_paths.hpp"
#include "src/platform/event_sink.hpp"
#include "src/platform/file_dialog.hpp"
#include "src/platform/message_dialog.hpp"
#include "src/platform/task_pool.hpp"
#include "src/platform/url_opener.hpp"
#include "src/platform/window.hpp"

namespace brinvex_configurator::platform {

// What the application's command handler may use of the platform. Everything outlives the handler.
struct AppHandle {
    const AppContext& context;
    AppPaths paths;
    Window& window;                    // the one window, "main"; also the way to emit events
    MessageDialogs& dialogs;
    FileDialogs& files;
    UrlOpener& opener;
    TaskPool& workers;                 // for asynchronous commands and other work that may wait
};

} // namespace brinvex_configurator::platform
