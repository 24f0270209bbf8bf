#pragma once
// A dispatcher over test doubles of the platform, and a way to send it requests as the shell does.

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "src/main/dispatcher.hpp"
#include "src/platform/testing/fakes.hpp"

namespace brinvex_configurator::main::testing {

struct Answer {
    bool ok = false;
    std::string json; // the JSON text of the result or of the failure
    bool operator==(const Answer&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Answer& a) {
    return out << (a.ok ? "ok " : "failed ") << a.json;
}

// A request on its way: whether the dispatcher took it, and its answer once it comes.
struct Sent {
    bool taken = false;
    bool in_place = false; // taken on the receiving thread
    std::shared_future<Answer> answer;

    // The answer, or a failure of the test after a generous wait (a guard, not a measure of speed).
    [[nodiscard]] Answer get() const {
        if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            return Answer{false, "no answer"};
        }
        return answer.get();
    }
    [[nodiscard]] bool answered() const {
        return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
};

class DispatchHarness {
public:
    explicit DispatchHarness(std::span<const Command> table, platform::FileDialogs* files = nullptr)
        : app_{context_, {}, window, dialogs, files != nullptr ? *files : fake_files, opener, workers},
          dispatcher_(std::make_unique<Dispatcher>(Services{app_, registered}, table)) {}

    ~DispatchHarness() {
        dispatcher_.reset();
        workers.join();
    }

    // Sends a request as the shell does: in place first, else on the calling thread as the
    // delivery thread would. `args` may be any JSON value; `args_refusal` is what the shell sets for
    // arguments it could not read whole.
    Sent send(const std::string& command, nlohmann::json args = nlohmann::json::object(),
              std::optional<std::string> args_refusal = std::nullopt) {
        auto promise = std::make_shared<std::promise<Answer>>();
        Sent sent;
        sent.answer = promise->get_future().share();
        platform::Request request;
        request.command = command;
        request.args = std::move(args);
        request.args_refusal = std::move(args_refusal);
        request.window = &window;
        request.reply = platform::Reply(
            [promise](bool ok, std::string text) { promise->set_value(Answer{ok, std::move(text)}); });
        sent.in_place = dispatcher_->invoke_in_place(request);
        sent.taken = sent.in_place || dispatcher_->invoke(request);
        return sent;
    }

    Answer call(const std::string& command, nlohmann::json args = nlohmann::json::object()) {
        return send(command, std::move(args)).get();
    }

    platform::testing::FakeWindow window;
    platform::testing::FakeMessageDialogs dialogs;
    platform::testing::FakeFileDialogs fake_files;
    platform::testing::FakeUrlOpener opener;
    platform::TaskPool workers;
    Registered registered{cmd::start_hid_library().value()};

private:
    platform::AppContext context_;
    platform::AppHandle app_;
    std::unique_ptr<Dispatcher> dispatcher_;
};

} // namespace brinvex_configurator::main::testing
