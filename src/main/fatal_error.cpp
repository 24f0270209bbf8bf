/*
 * Ends the program with a report when an exception goes uncaught or fatal_error is called. Both
 * ways meet in handle, which writes the description and backtrace to standard error, shows a
 * dialog if the program is running, and exits. The stage and the dialog pointer are shared by all
 * threads, and the install and release functions move them from starting through running to ended.
 */
#include "src/main/fatal_error.hpp"

#define BOOST_STACKTRACE_USE_BACKTRACE
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <typeinfo>

#include <boost/core/demangle.hpp>
#include <boost/stacktrace.hpp>
#include <cxxabi.h>

#include "src/platform/request_gate.hpp"

namespace brinvex_configurator::main {

namespace {

// The stage picks the ending: starting exits with 101, running may show the dialog and exits with
// 1, ended exits with 1 without a dialog.
enum class Stage { starting, running, ended };

std::atomic<Stage> stage{Stage::starting};
std::atomic<platform::MessageDialogs*> fatal_dialogs{nullptr};

// The failure text of the exception being handled, if any.
std::string describe_current_exception() {
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        return "terminate called without an exception";
    }
    const std::type_info* type = abi::__cxa_current_exception_type();
    const std::string type_name = type != nullptr ? boost::core::demangle(type->name()) : "unknown";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return "uncaught exception " + type_name + ":\n" + e.what();
    } catch (...) {
        return "uncaught exception " + type_name;
    }
}

// Frames listed with the most recent call last.
std::string report_text(std::string_view description, const boost::stacktrace::stacktrace& trace) {
    std::ostringstream out;
    out << "The program failed:\n" << description << "\nBacktrace (most recent call last):\n";
    // The test comes before the decrement takes effect, so the unsigned index never wraps: three
    // frames print as 2, 1, 0, and an empty trace prints nothing.
    for (std::size_t i = trace.size(); i-- > 0;) {
        out << ' ' << i << "# " << trace[i] << '\n';
    }
    return out.str();
}

[[noreturn]] void handle(const std::string& description) {
    // A failure inside the handler itself (the dialog) must not come back here.
    static thread_local bool inside = false;
    // The flag is per thread, so it stops only a failure raised by this thread's own handling.
    if (inside) {
        std::_Exit(1);
    }
    inside = true;
    const Stage now = stage.load();
    platform::MessageDialogs* const dialogs = now == Stage::running ? fatal_dialogs.load() : nullptr;
    if (dialogs != nullptr) {
        platform::close_request_gate();  // first: no answer may reach the page from here on
    }
    // Skips one frame, this function's own, and sets no limit on the depth.
    const boost::stacktrace::stacktrace trace(1, static_cast<std::size_t>(-1));
    const std::string report = report_text(description, trace);
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    if (now == Stage::starting) {
        std::_Exit(101);
    }
    if (dialogs != nullptr) {
        platform::MessageDialogContent content;
        content.text = fatal_message_text(description, boost::stacktrace::to_string(trace));
        content.title = "Brinvex Configurator";
        content.buttons = platform::MessageButtons::Ok;
        content.kind = platform::MessageKind::Info;
        dialogs->show_blocking(content);
    }
    // _Exit runs no destructors or exit handlers, which is why the report is flushed by hand
    // above.
    std::_Exit(1);
}

[[noreturn]] void on_terminate() { handle(describe_current_exception()); }

}  // namespace

std::string fatal_message_text(std::string_view description, std::string_view backtrace) {
    std::string text = "Unexcepted Error\xEF\xBC\x9A\n";
    text += description;
    text += '\n';
    text += backtrace;
    return text;
}

std::string glib_failure_text(std::string_view domain, std::string_view message) {
    // The web engine's words when a process it started ended before it could report itself.
    const bool web_process_start = message.starts_with("readPIDFromPeer:");
    // For domain "X" and message "boom" the result is "a fatal error reported through GLib in the
    // domain X", then "X: boom" on the next line.
    std::string text = web_process_start ? "the interface's web process could not start"
                                         : "a fatal error reported through GLib in the domain " + std::string(domain);
    text += '\n';
    text += domain;
    text += ": ";
    text += message;
    return text;
}

void install_startup_failure_handler() {
    stage = Stage::starting;
    std::set_terminate(on_terminate);
}

void install_fatal_error_handler(platform::MessageDialogs& dialogs) {
    // The pointer is set before the stage, so a thread that sees running also finds the dialogs.
    fatal_dialogs = &dialogs;
    stage = Stage::running;
    std::set_terminate(on_terminate);
}

void release_fatal_dialogs() {
    // The reverse order of the install: the stage leaves running before the pointer is cleared.
    stage = Stage::ended;
    fatal_dialogs = nullptr;
}

void fatal_error(std::string_view description, std::source_location where) {
    handle("fatal error at " + std::string(where.file_name()) + ":" + std::to_string(where.line()) + ":" +
           std::to_string(where.column()) + ":\n" + std::string(description));
}

}  // namespace brinvex_configurator::main
