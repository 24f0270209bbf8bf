#pragma once

#include "src/platform/app_handle.hpp"
#include "src/platform/command_handler.hpp"

namespace brinvex_configurator::platform::e2e {

// Commands that exercise the bridge from a real page:
//   test_echo {...}                 answers its arguments
//   test_block {file}               holds the delivering thread until the file exists (at most 60 s),
//                                   then answers whether it does
//   test_later {ms, value}          answers value from a worker thread after ms milliseconds
//   test_fail {error}               fails with error (any JSON value)
//   test_drop {}                    drops the request without answering
//   test_throw {what}               throws std::logic_error(what): a fatal error of the program
//   test_emit {name, payloads[]}    emits one event per payload from a worker thread, in order
//   test_message {text, title, yes_no, kind, blocking}
//                                   a message dialog: blocking from a worker thread (answers the
//                                   answer), or not (answers null; the answer comes as the event
//                                   test_dialog_answer {answer, main_thread})
//   test_save_file {filters, name}  a save dialog from a worker thread; answers the path or null
//   test_open_file {filters}        an open dialog from a worker thread; answers the path or null
//   test_dialogs {}                 the dialogs now open
//   test_respond {response, kind?, folder?, file?, name?}
//                                   answers the newest dialog (of the kind "message" or "file") ("ok", "yes", "no", "accept", "cancel",
//                                   "close", or "none" to only choose); true when there was one
//   test_open_url {url}             opens an address in the system browser; answers whether it did
//   test_set_theme {theme}          sets the desktop's GTK theme by name ("Adwaita-dark")
//   test_theme {}                   the window's theme
//   test_stats {}                   {process_start_epoch_ms, rss_kb, pss_kb} for the benchmark
// Everything else is unknown.
class TestCommands final : public CommandHandler {
public:
    explicit TestCommands(AppHandle& app) : app_(app) {}
    bool invoke(Request& request) override;

private:
    AppHandle& app_;
};

} // namespace brinvex_configurator::platform::e2e
