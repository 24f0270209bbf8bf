#include <memory>

#include "brinvex/src/log.hpp"
#include "src/main/program.hpp"

namespace {

using namespace brinvex_configurator;

// Knows no command yet: every name answers the not-found failure until the dispatcher takes its place.
class NoCommands final : public platform::CommandHandler {
public:
    bool invoke(platform::Request& /*request*/) override { return false; }
};

} // namespace

int main(int argc, char** argv) {
    return brinvex_configurator::main::run_program(argc, argv, [](platform::AppHandle&) {
#ifdef BRINVEX_SIMULATED_DEVICES
        brinvex::logger("brinvex_configurator")
            ->warn("this is the demonstration build: it runs on simulated devices, not on attached ones "
                   "(HIDSIM_DEVICES chooses them; tools/hidsim/README.md)");
#endif
        return std::make_unique<NoCommands>();
    });
}
