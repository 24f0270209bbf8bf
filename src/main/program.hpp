#pragma once

#include <functional>
#include <string>

#include "common/result.hpp"
#include "src/platform/app_context.hpp"
#include "src/platform/gtk/shell.hpp"

namespace brinvex_configurator::main {

// Makes what the commands share (the HID library's start among it) and answers the maker of the
// command handler, or why the program cannot start. Called on the main thread before any other
// thread starts.
using CommandsStart = std::function<brinvex::Result<platform::gtk::HandlerFactory, std::string>()>;

// Runs the program, in this order: the start-up failure handler; the level from LOG_LEVEL; what the
// commands share (`start_commands`); the application context, built on a thread of its own with an
// 8 MiB stack (`adjust_context` may change it then); the single-instance rule (a later start hands its
// arguments and working folder to the running program and ends with status 0); the log; then the
// window, with the fatal-error handler installed once it exists, until it closes. The only option is
// --automation (see WebViewOptions). Returns the exit status: 0, or 101 when the start failed (the
// reason on standard error); a fatal error ends the process itself, before the window with status
// 101 too.
int run_program(int argc, char** argv, const CommandsStart& start_commands,
                const std::function<void(platform::AppContext&)>& adjust_context = {});

}  // namespace brinvex_configurator::main
