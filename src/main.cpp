#include <memory>

#include "brinvex/src/log.hpp"
#include "src/main/dispatcher.hpp"
#include "src/main/program.hpp"
#include "src/main/registered.hpp"

int main(int argc, char** argv) {
    using namespace brinvex_configurator;
    return main::run_program(argc, argv, []() -> brinvex::Result<platform::gtk::HandlerFactory, std::string> {
        auto library = cmd::start_hid_library();
        if (!library) {
            return brinvex::make_unexpected(std::move(library.error()));
        }
        auto registered = std::make_shared<main::Registered>(std::move(*library));
        return [registered](platform::AppHandle& app) {
#ifdef BRINVEX_SIMULATED_DEVICES
            brinvex::logger("brinvex_configurator")
                ->warn("this is the demonstration build: it runs on simulated devices, not on attached ones "
                       "(HIDSIM_DEVICES chooses them; tools/hidsim/README.md)");
#endif
            return main::make_command_handler(app, *registered);
        };
    });
}
