#include "brinvex/src/log.hpp"
#include "src/main/dispatcher.hpp"
#include "src/main/program.hpp"
#include "src/main/registered.hpp"

int main(int argc, char** argv) {
    using namespace brinvex_configurator;
    // First, on the main thread: the HID library is initialised before any other thread starts.
    main::Registered registered;
    return main::run_program(argc, argv, [&registered](platform::AppHandle& app) {
#ifdef BRINVEX_SIMULATED_DEVICES
        brinvex::logger("brinvex_configurator")
            ->warn("this is the demonstration build: it runs on simulated devices, not on attached ones "
                   "(HIDSIM_DEVICES chooses them; tools/hidsim/README.md)");
#endif
        return main::make_command_handler(app, registered);
    });
}
