// ipc-run: the program's commands without its window, for tests and for trying commands by hand.
//
// Reads one request per line from standard input, {"id": any, "cmd": name, "args": {...}}, and
// writes one line per answer, {"id": same, "ok": value} or {"id": same, "err": value}, in the order
// the answers complete; events the commands send come as {"event": name, "payload": value}. Exits
// once the input has ended and every request is answered. The requests go through the program's own
// dispatcher and command table, on the simulated devices (HIDSIM_DEVICES chooses them, empty: none).
//
// The file dialogs answer with IPC_RUN_OPEN_FILE and IPC_RUN_SAVE_FILE (unset: cancelled); message
// dialogs answer No; addresses are never opened. The log goes to standard error.
//
// `ipc-run --list` prints the command table instead: one line per command, its name and "sync" or
// "async".
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include <boost/asio/thread_pool.hpp>

#include <spdlog/sinks/stdout_sinks.h>

#include "brinvex/src/log.hpp"
#include "src/main/command_table.hpp"
#include "src/main/dispatcher.hpp"
#include "src/main/logging.hpp"
#include "src/main/registered.hpp"
#include "src/platform/ipc_protocol.hpp"
#include "src/platform/request_delivery.hpp"
#include "src/platform/testing/fakes.hpp"

namespace {

using namespace brinvex_configurator;

// Standard output, one whole line at a time, and the count of requests still to answer.
class Output {
public:
    void line(const std::string& text) {
        const std::lock_guard lock(mutex_);
        std::cout << text << '\n' << std::flush;
    }
    void request_taken() {
        const std::lock_guard lock(mutex_);
        ++outstanding_;
    }
    void answer(const std::string& text) {
        const std::lock_guard lock(mutex_);
        std::cout << text << '\n' << std::flush;
        if (--outstanding_ == 0) {
            all_answered_.notify_all();
        }
    }
    void wait_for_all_answers() {
        std::unique_lock lock(mutex_);
        all_answered_.wait(lock, [this] { return outstanding_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable all_answered_;
    std::size_t outstanding_ = 0;
};

class EventLines final : public platform::Window {
public:
    explicit EventLines(Output& out) : out_(out) {}
    [[nodiscard]] std::string label() const override { return "main"; }
    void set_size(double, double) override {}
    void show() override {}
    [[nodiscard]] platform::Theme theme() const override { return platform::Theme::Light; }
    void emit(const std::string& name, nlohmann::json payload) override {
        out_.line(nlohmann::json{{"event", name}, {"payload", std::move(payload)}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

private:
    Output& out_;
};

class EnvironmentFileDialogs final : public platform::FileDialogs {
public:
    std::optional<std::filesystem::path> open_file(const std::vector<platform::FileFilter>&) override {
        return chosen("IPC_RUN_OPEN_FILE");
    }
    std::optional<std::filesystem::path> save_file(const std::vector<platform::FileFilter>& filters,
                                                   const std::string&) override {
        auto path = chosen("IPC_RUN_SAVE_FILE");
        return path ? std::optional(platform::with_default_extension(*path, filters)) : std::nullopt;
    }

private:
    static std::optional<std::filesystem::path> chosen(const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0' ? std::optional<std::filesystem::path>(value) : std::nullopt;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const auto& command : main::command_table()) {
            std::cout << command.name << (command.run == main::Run::async ? " async\n" : " sync\n");
        }
        return 0;
    }
    // Standard output carries the answers alone; the log goes to standard error (LOG_LEVEL as in the
    // program).
    brinvex::set_log_sinks({std::make_shared<spdlog::sinks::stderr_sink_mt>()});
    spdlog::set_level(main::log_level_from(platform::process_env("LOG_LEVEL")));
    auto library = cmd::start_hid_library();
    if (!library) {
        std::cerr << "ipc-run cannot start: " << library.error() << "\n";
        return 101;
    }
    main::Registered registered(std::move(*library));
    Output out;
    EventLines window(out);
    platform::testing::FakeMessageDialogs dialogs;
    EnvironmentFileDialogs files;
    platform::testing::FakeUrlOpener opener;
    platform::TaskPool workers;
    boost::asio::thread_pool delivery(1);
    const platform::AppContext context;
    platform::AppHandle app{context, {}, window, dialogs, files, opener, workers};
    {
        const auto dispatcher = main::make_command_handler(app, registered);

        std::string line;
        while (std::getline(std::cin, line)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
            auto parsed = platform::parse_request_text(line);
            if (!parsed) {
                out.request_taken();
                out.answer(R"({"id":null,"err":)" + nlohmann::json(parsed.error()).dump() + "}");
                continue;
            }
            const std::string id = parsed->id.dump();
            platform::Request request;
            request.command = std::move(parsed->command);
            request.args = std::move(parsed->args);
            request.args_refusal = std::move(parsed->args_refusal);
            request.window = &window;
            request.reply = platform::Reply([&out, id](bool ok, std::string text) {
                out.answer(R"({"id":)" + id + (ok ? R"(,"ok":)" : R"(,"err":)") + text + "}");
            });
            out.request_taken();
            platform::deliver_request(*dispatcher, std::move(request), delivery);
        }
        out.wait_for_all_answers();
        delivery.join();
    }
    workers.join();
    return 0;
}
