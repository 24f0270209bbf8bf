#pragma once

#include "src/platform/app_handle.hpp"
#include "src/platform/command_handler.hpp"

namespace brinvex_configurator::platform::e2e {

// Commands that exercise the bridge from a real page:
//   test_echo {...}                 answers its arguments
//   test_block {ms}                 holds the delivering thread for ms milliseconds, then answers null
//   test_later {ms, value}          answers value from a worker thread after ms milliseconds
//   test_fail {error}               fails with error (any JSON value)
//   test_drop {}                    drops the request without answering
//   test_emit {name, payloads[]}    emits one event per payload from a worker thread, in order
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
