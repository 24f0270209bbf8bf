#include <cstring>
#include <memory>

#include "src/app_context/app_context.hpp"
#include "src/platform/gtk/shell.hpp"

namespace {

using namespace brinvex_configurator;

// Knows no command yet: every name answers the not-found failure until the dispatcher takes its place.
class NoCommands final : public platform::CommandHandler {
public:
    bool invoke(platform::Request& /*request*/) override { return false; }
};

} // namespace

int main(int argc, char** argv) {
    platform::gtk::WebViewOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0) {
            options.automation = true;
        }
    }
    const platform::AppContext context = build_app_context_on_thread();
    return platform::gtk::run_shell(argc, argv, context, options,
                                    [](platform::AppHandle&) { return std::make_unique<NoCommands>(); });
}
