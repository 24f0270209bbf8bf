// The application with the bridge-test commands in place of the real command handler, for the
// end-to-end tests and the benchmark. It starts as the program does (log, single instance, fatal-error
// handler). Extra options: --page NAME starts on another embedded page; --device-commands puts the
// program's own commands (on the simulated devices) behind the bridge-test commands, so that a test of
// the interface can also answer the file dialogs the interface opens.
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "src/main/commands_start.hpp"
#include "src/main/program.hpp"
#include "src/platform/tests/e2e_app/test_commands.hpp"

namespace {

using namespace brinvex_configurator;

// Offers each request to the bridge-test commands first, then to the program's commands.
class BothHandlers final : public platform::CommandHandler {
public:
    BothHandlers(std::unique_ptr<platform::CommandHandler> first, std::unique_ptr<platform::CommandHandler> second)
        : first_(std::move(first)), second_(std::move(second)) {}
    bool invoke_in_place(platform::Request& request) override {
        return first_->invoke_in_place(request) || second_->invoke_in_place(request);
    }
    bool invoke(platform::Request& request) override { return first_->invoke(request) || second_->invoke(request); }

private:
    std::unique_ptr<platform::CommandHandler> first_;
    std::unique_ptr<platform::CommandHandler> second_;
};

} // namespace

int main(int argc, char** argv) {
    std::string page;
    bool device_commands = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
            page = argv[i + 1];
        } else if (std::strcmp(argv[i], "--device-commands") == 0) {
            device_commands = true;
        }
    }
    return brinvex_configurator::main::run_program(
        argc, argv,
        [device_commands]() -> brinvex::Result<platform::gtk::HandlerFactory, std::string> {
            // As in the program: the HID library starts on the main thread before any other thread.
            std::optional<platform::gtk::HandlerFactory> program;
            if (device_commands) {
                auto started = main::start_commands();
                if (!started) {
                    return brinvex::make_unexpected(std::move(started.error()));
                }
                program = std::move(*started);
            }
            return [program](platform::AppHandle& app) -> std::unique_ptr<platform::CommandHandler> {
                auto tests = std::make_unique<platform::e2e::TestCommands>(app);
                if (!program) {
                    return tests;
                }
                return std::make_unique<BothHandlers>(std::move(tests), (*program)(app));
            };
        },
        [&page](platform::AppContext& context) {
            if (!page.empty()) {
                context.window.page = page;
            }
        });
}
