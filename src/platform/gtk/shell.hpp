#pragma once

#include <functional>
#include <memory>

#include "src/platform/app_context.hpp"
#include "src/platform/app_handle.hpp"
#include "src/platform/command_handler.hpp"
#include "src/platform/gtk/webview_window.hpp"

namespace brinvex_configurator::platform::gtk {

// Makes the application's command handler once the platform services exist.
using HandlerFactory = std::function<std::unique_ptr<CommandHandler>(AppHandle&)>;

// Opens the display, creates the window "main" from the context, hands the page's commands to the
// handler and runs the window's event loop until the window closes. Returns the exit status.
int run_shell(int& argc, char**& argv, const AppContext& context, WebViewOptions options,
              const HandlerFactory& make_handler);

} // namespace brinvex_configurator::platform::gtk
