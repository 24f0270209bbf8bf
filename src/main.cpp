#include <cstring>
#include <memory>

#include "src/app_context/app_context.hpp"
#include "src/main/command_table.hpp"
#include "src/main/dispatcher.hpp"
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
    return platform::gtk::run_shell(argc, argv, context, options, [](platform::AppHandle& app) {
        return std::make_unique<brinvex_configurator::main::Dispatcher>(brinvex_configurator::main::Services{app},
                                                                        brinvex_configurator::main::command_table());
    });
}
