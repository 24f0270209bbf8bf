// The application with the bridge-test commands in place of the real command handler, for the
// end-to-end tests and the benchmark. It starts as the program does (log, single instance, fatal-error
// handler). Extra option: --page NAME starts on another embedded page.
#include <cstring>
#include <memory>
#include <string>

#include "src/main/program.hpp"
#include "src/platform/tests/e2e_app/test_commands.hpp"

int main(int argc, char** argv) {
    using namespace brinvex_configurator;
    std::string page;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--page") == 0) {
            page = argv[i + 1];
        }
    }
    return brinvex_configurator::main::run_program(
        argc, argv,
        [](platform::AppHandle& app) { return std::make_unique<platform::e2e::TestCommands>(app); },
        [&page](platform::AppContext& context) {
            if (!page.empty()) {
                context.window.page = page;
            }
        });
}
