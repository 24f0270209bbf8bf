// The application with the bridge-test commands in place of the real command handler, for the
// end-to-end tests and the benchmark. Extra option: --page NAME starts on another embedded page.
#include <cstring>
#include <memory>
#include <string>

#include "src/app_context/app_context.hpp"
#include "src/platform/gtk/shell.hpp"
#include "src/platform/tests/e2e_app/test_commands.hpp"

int main(int argc, char** argv) {
    using namespace brinvex_configurator;
    platform::gtk::WebViewOptions options;
    std::string page;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0) {
            options.automation = true;
        } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
            page = argv[++i];
        }
    }
    platform::AppContext context = build_app_context_on_thread();
    if (!page.empty()) {
        context.window.page = page;
    }
    return platform::gtk::run_shell(argc, argv, context, options, [](platform::AppHandle& app) {
        return std::make_unique<platform::e2e::TestCommands>(app);
    });
}
