#pragma once
// The fatal-error handler: a broken invariant (an exception nobody catches, on any thread, or
// fatal_error) ends the program. Before the window exists its text goes to standard error and the
// exit status is 101; while the program runs, the text and a backtrace also go to a blocking message
// dialog over the window, the page's requests are refused meanwhile, and the exit status is 1.

#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "src/platform/message_dialog.hpp"

namespace brinvex_configurator::main {

// The dialog's text: "Unexcepted Error：", a line feed, the description, a line feed, the backtrace.
[[nodiscard]] std::string fatal_message_text(std::string_view description, std::string_view backtrace);

// The failure a GLib record stands for when GLib would end the process after it: what failed, then
// the record as GLib's domain and text.
[[nodiscard]] std::string glib_failure_text(std::string_view domain, std::string_view message);

// The start-up form of the handler. Call first thing in main.
void install_startup_failure_handler();

// The running form (the setup step, once the window exists). `dialogs` must stay until
// release_fatal_dialogs.
void install_fatal_error_handler(platform::MessageDialogs& dialogs);

// Before the dialogs go away: from now on a failure is reported on standard error, with status 1.
void release_fatal_dialogs();

// Ends the program through the handler, for an invariant the caller found broken.
[[noreturn]] void fatal_error(std::string_view description, std::source_location where = std::source_location::current());

// Runs fn; a failure escaping fn goes straight to the handler, and nothing outside fn is unwound, so
// a request answered by a reply held outside fn stays unanswered. Run every command task this way:
// the worker pool would otherwise unwind the task, and its dropped reply would answer the page.
template <class Fn>
void run_or_die(Fn&& fn) noexcept {
    std::forward<Fn>(fn)();
}

}  // namespace brinvex_configurator::main
