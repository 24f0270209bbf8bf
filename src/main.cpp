#include <cstring>

#include "src/app_context/app_context.hpp"
#include "src/main/program.hpp"
#include "src/platform/gtk/shell.hpp"

int main(int argc, char** argv) {
    using namespace brinvex_configurator;
    platform::gtk::WebViewOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0) {
            options.automation = true;
        }
    }
    const platform::AppContext context = build_app_context_on_thread();
    return platform::gtk::run_shell(argc, argv, context, options, &brinvex_configurator::main::make_command_handler);
}
