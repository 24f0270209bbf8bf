/*
 * Hands the program runner a callable that starts the commands and yields either a handler factory
 * or an error text.
 */
#include <utility>

#include "brinvex/src/log.hpp"
#include "src/main/commands_start.hpp"
#include "src/main/program.hpp"

int main(int argc, char** argv) {
    using namespace brinvex_configurator;
    return main::run_program(argc, argv, []() -> brinvex::Result<platform::gtk::HandlerFactory, std::string> {
#ifdef BRINVEX_SIMULATED_DEVICES
        // Only a successful start is wrapped; an error passes through map unchanged.
        return main::start_commands().map([](platform::gtk::HandlerFactory make) -> platform::gtk::HandlerFactory {
            // The warning is logged when the factory is called with the app, not when the commands
            // start.
            return [make = std::move(make)](platform::AppHandle& app) {
                brinvex::logger("brinvex_configurator")
                    ->warn("this is the demonstration build: it runs on simulated devices, not on attached ones "
                           "(HIDSIM_DEVICES chooses them; tools/hidsim/README.md)");
                return make(app);
            };
        });
#else
        return main::start_commands();
#endif
    });
}
