#pragma once

#include <functional>

#include "src/platform/app_context.hpp"
#include "src/platform/gtk/shell.hpp"

namespace brinvex_configurator::main {

// Runs the program, in this order: the start-up failure handler; the level from LOG_LEVEL; the
// application context, built on a thread of its own with an 8 MiB stack (`adjust_context` may change
// it then); the single-instance rule (a later start hands its arguments and working folder to the
// running program and ends with status 0); the log; then the window, with the fatal-error handler
// installed once it exists, until it closes. The only option is --automation (see WebViewOptions).
// Returns the exit status: 0, or 101 when the start failed; a fatal error ends the process itself.
int run_program(int argc, char** argv, const platform::gtk::HandlerFactory& make_handler,
                const std::function<void(platform::AppContext&)>& adjust_context = {});

}  // namespace brinvex_configurator::main
