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

// The exit status of a start that failed before the window existed.
inline constexpr int kStartFailedStatus = 101;

// Opens the display, creates the window "main" from the context, hands the page's commands to the
// handler and runs the window's event loop until the window closes. Work still running then gets a
// short grace to end; when it does not (it waits on a device, a dialog, a program or the network),
// the process ends at once with status 0 instead of returning. Returns the exit status: 0, or
// kStartFailedStatus when no display can be opened or, in a ThreadSanitizer build, when the web engine
// started before the window could choose its collector's signal.
int run_shell(int& argc, char**& argv, const AppContext& context, WebViewOptions options,
              const HandlerFactory& make_handler);

} // namespace brinvex_configurator::platform::gtk
