/*
 * Checks the texts built for a fatal failure, then how the program ends on one, with each ending
 * played out in the child process of a death test. Under the startup handler, or with none
 * installed, the text goes to standard error and the status is 101. Once a handler with dialogs is
 * installed, the failure is shown through them and the status is 1. The parent sees only the
 * child's standard error and status, so the dialog double prints there. Handlers are installed
 * inside the death statements, which keeps them out of the test process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "src/main/fatal_error.hpp"
#include "src/platform/reply.hpp"
#include "src/platform/request_gate.hpp"

namespace brinvex_configurator::main {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Shows the dialog on standard error, so that the parent of a death test sees it.
class StderrDialogs final : public platform::MessageDialogs {
public:
    // Prints the state of the request gate at the moment of the call, so a test can tell whether
    // requests were already shut out when the dialog came up.
    bool show_blocking(const platform::MessageDialogContent& content) override {
        std::fprintf(stderr, "dialog <%s> gate %s: %s\n", content.title.c_str(),
                     platform::request_gate_open() ? "open" : "closed", content.text.c_str());
        // Answers at once, since nobody can press a button in the child and the exit has to
        // follow.
        return true;
    }
    // Goes through show_blocking, so both kinds of dialog leave the same text, and on_answer runs
    // before this returns.
    void show(const platform::MessageDialogContent& content, std::function<void(bool)> on_answer) override {
        on_answer(show_blocking(content));
    }
};

// Holds the line of the throw, counted from this one. The function must stay on the very next
// line, with its throw on that same line; anything put between them makes the number wrong.
constexpr int kThrowLine = __LINE__ + 1;
[[noreturn]] void throw_logic_error() { throw std::logic_error("index 7 out of range"); }

// How the backtrace shows the frame that threw. Under ThreadSanitizer the exception passes the
// sanitizer's cleanup in that frame first, and the frame is shown by its file and line alone.
std::string throwing_frame() {
#if defined(__SANITIZE_THREAD__)
    return "fatal_error_test.cpp:" + std::to_string(kThrowLine);
#else
    return "throw_logic_error";
#endif
}

TEST(FatalMessageText, StartsWithTheFixedTitleLine) {
    // The parts are joined by single newlines, and none follows the backtrace.
    EXPECT_EQ(fatal_message_text("what failed", " 0# frame"), "Unexcepted Error\xEF\xBC\x9A\nwhat failed\n 0# frame");
}

// A record GLib ends the process after: the reason names what failed, then GLib's record follows.
TEST(GlibFailureText, NamesWhatFailedThenKeepsTheRecord) {
    // The start failure is recognised in a GLib record whose message begins with readPIDFromPeer.
    // The last case has that word further on and another domain, and gets the general reason.
    // Either way the second line is the domain, a colon and the message unchanged.
    const struct {
        const char* what;
        const char* domain;
        const char* message;
        const char* text;
    } cases[] = {
        {"the web engine's process ended as it started", "GLib",
         "readPIDFromPeer: Unexpected short read from PID socket. (This usually means the auxiliary process crashed "
         "immediately. Investigate that instead!)",
         "the interface's web process could not start\nGLib: readPIDFromPeer: Unexpected short read from PID socket. "
         "(This usually means the auxiliary process crashed immediately. Investigate that instead!)"},
        {"any other record, by its domain", "Gdk", "The program received an X Window System error.",
         "a fatal error reported through GLib in the domain Gdk\nGdk: The program received an X Window System error."},
        {"the engine's name elsewhere in a record is no start failure", "Gtk", "cannot open: readPIDFromPeer:",
         "a fatal error reported through GLib in the domain Gtk\nGtk: cannot open: readPIDFromPeer:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glib_failure_text(c.domain, c.message), c.text) << c.what;
    }
}

using FatalErrorDeathTest = ::testing::Test;

TEST_F(FatalErrorDeathTest, BeforeTheWindowExistsTheTextGoesToStandardErrorWithStatus101) {
    // The exception's type and its own text stand on separate lines. No dialogs were handed over,
    // so the word must not turn up at all.
    EXPECT_EXIT(
        {
            install_startup_failure_handler();
            run_or_die([] { throw_logic_error(); });
        },
        ::testing::ExitedWithCode(101),
        AllOf(HasSubstr("uncaught exception std::logic_error:\nindex 7 out of range"), Not(HasSubstr("dialog"))));
}

TEST_F(FatalErrorDeathTest, WhileRunningADialogShowsTextAndBacktraceThenStatus1) {
    StderrDialogs dialogs;
    // The middle match ties three things together: the gate is closed before the dialog shows, the
    // message follows the title line, and the backtrace starts right after it with frame 0. The
    // other two can match anywhere in the output.
    EXPECT_EXIT(
        {
            install_fatal_error_handler(dialogs);
            run_or_die([] { throw_logic_error(); });
        },
        ::testing::ExitedWithCode(1),
        AllOf(HasSubstr("Backtrace (most recent call last):"),
              HasSubstr("dialog <Brinvex Configurator> gate closed: Unexcepted Error\xEF\xBC\x9A\n"
                        "uncaught exception std::logic_error:\nindex 7 out of range\n 0# "),
              HasSubstr(throwing_frame())));
}

TEST_F(FatalErrorDeathTest, AFailureOnAWorkerThreadEndsTheProgramToo) {
    StderrDialogs dialogs;
    // The posted function has no run_or_die around it. An exception that leaves a thread's
    // function ends in std::terminate, so this covers the handler without that wrapper. join()
    // keeps the statement from finishing before the worker has thrown.
    EXPECT_EXIT(
        {
            install_fatal_error_handler(dialogs);
            boost::asio::thread_pool pool(1);
            boost::asio::post(pool, [] { throw std::runtime_error("on a worker"); });
            pool.join();
        },
        ::testing::ExitedWithCode(1), HasSubstr("gate closed: Unexcepted Error\xEF\xBC\x9A\nuncaught exception "
                                                "std::runtime_error:\non a worker"));
}

TEST_F(FatalErrorDeathTest, ARequestWhoseTaskFailedIsNeverAnswered) {
    StderrDialogs dialogs;
    EXPECT_EXIT(
        {
            install_fatal_error_handler(dialogs);
            const platform::Reply reply([](bool, std::string text) { std::fprintf(stderr, "answered %s\n", text.c_str()); });
            boost::asio::thread_pool pool(1);
            boost::asio::post(pool, [reply] { run_or_die([&] {
                                                  // Throws before the resolve below, so a printed
                                                  // answer would mean that the failure was swallowed
                                                  // or that the reply answered as it was dropped.
                                                  throw_logic_error();
                                                  reply.resolve(nullptr);
                                              }); });
            pool.join();
        },
        ::testing::ExitedWithCode(1), AllOf(HasSubstr("dialog <"), Not(HasSubstr("answered"))));
}

TEST_F(FatalErrorDeathTest, AnInvariantFoundBrokenNamesItsPlace) {
    // No handler is installed in this process, hence status 101. The call passes no location, yet
    // the text has to name this file with line and column.
    EXPECT_EXIT(fatal_error("the slot was empty"), ::testing::ExitedWithCode(101),
                ::testing::ContainsRegex("fatal error at .*fatal_error_test.cpp:[0-9]+:[0-9]+:\nthe slot was empty"));
    StderrDialogs dialogs;
    // After release_fatal_dialogs the handler may no longer touch the dialogs, so the text goes to
    // standard error alone, but the status stays 1 as for a running program.
    EXPECT_EXIT(
        {
            install_fatal_error_handler(dialogs);
            release_fatal_dialogs();
            fatal_error("after the window");
        },
        ::testing::ExitedWithCode(1), AllOf(HasSubstr("after the window"), Not(HasSubstr("dialog <"))));
}

}  // namespace
}  // namespace brinvex_configurator::main
