// Microseconds per call through the dispatcher alone (no window, no bridge), beside the cost of
// making and answering a request without any dispatcher. Prints figures; not a test.
#include <chrono>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "src/main/dispatcher.hpp"
#include "src/main/registered.hpp"
#include "src/platform/testing/fakes.hpp"
#include "tamsel/src/conversions.hpp"

namespace {

using namespace brinvex_configurator;
using Clock = std::chrono::steady_clock;

// The callback counts answers through a reference, so the counter must outlive each request. It
// ignores outcome and text, so a refusal counts like a success. The arguments are copied into each
// request, and that copy is part of the time measured.
platform::Request make_request(const std::string& command, const nlohmann::json& args, platform::Window& window,
                               std::size_t& answers) {
    platform::Request request;
    request.command = command;
    request.args = args;
    request.window = &window;
    request.reply = platform::Reply([&answers](bool, std::string) { ++answers; });
    return request;
}

// Microseconds per round of `fn`, the best of five runs of `rounds`.
template <class Fn>
double per_call_us(int rounds, Fn&& fn) {
    // Larger than a run can take, so the first run replaces it. The smallest run is kept because
    // interruptions by the system only lengthen a run.
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        for (int i = 0; i < rounds; ++i) {
            fn();
        }
        const std::chrono::duration<double, std::micro> took = Clock::now() - start;
        // The whole run over its rounds: 100000 us for 200000 rounds gives 0.5 us.
        best = std::min(best, took.count() / rounds);
    }
    return best;
}

} // namespace

int main() {
    // The fakes and the pool are declared before the app and the dispatcher, so they are destroyed
    // after them.
    platform::testing::FakeWindow window;
    platform::testing::FakeMessageDialogs dialogs;
    platform::testing::FakeFileDialogs files;
    platform::testing::FakeUrlOpener opener;
    platform::TaskPool workers;
    const platform::AppContext context;
    platform::AppHandle app{context, {}, window, dialogs, files, opener, workers};
    main::Registered registered(cmd::start_hid_library().value());
    const auto dispatcher = main::make_command_handler(app, registered);

    // Written to text and parsed back once, outside the timed rounds.
    const nlohmann::json config =
        nlohmann::json::parse(brinvex::json::write(tamsel::config::device_from_raw(tamsel::config::default_raw_device())));
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json preset_args{{"name", "preset-2025-1-1-0-0"}, {"config", config}};
    std::size_t answers = 0;

    // The other rounds make their request the same way, so this cost is contained in their figures
    // too.
    const double bare = per_call_us(200000, [&] { make_request("get_firmware_kb_version", empty, window, answers).reply.resolve_json("[]"); });
    const double constant = per_call_us(200000, [&] {
        auto request = make_request("get_firmware_kb_version", empty, window, answers);
        dispatcher->invoke_in_place(request);
    });
    const double refused = per_call_us(200000, [&] {
        auto request = make_request("load_preset_kb", empty, window, answers);
        dispatcher->invoke_in_place(request);
    });
    // A hundredth of the other round counts, as each round copies the whole config into its
    // request.
    const double preset = per_call_us(2000, [&] {
        auto request = make_request("gen_preset_kb", preset_args, window, answers);
        dispatcher->invoke_in_place(request);
    });

    std::printf("dispatcher alone (best of 5 runs, per call)\n");
    std::printf("  request and answer without a dispatcher:        %7.3f us\n", bare);
    std::printf("  get_firmware_kb_version (constant, in place):   %7.3f us  (%.2f x the bare request)\n", constant,
                constant / bare);
    std::printf("  load_preset_kb refused (missing argument):      %7.3f us\n", refused);
    std::printf("  gen_preset_kb with a whole keyboard config:     %7.3f us\n", preset);
    // One count over all measurements: with one answer per request it ends at 3 x 5 x 200000 + 5 x
    // 2000 = 3010000.
    return answers == 0 ? 1 : 0;
}
