#include "src/main/program.hpp"

#include "src/main/command_table.hpp"
#include "src/main/dispatcher.hpp"

namespace brinvex_configurator::main {

std::unique_ptr<platform::CommandHandler> make_command_handler(platform::AppHandle& app) {
    return std::make_unique<Dispatcher>(Services{app}, command_table());
}

} // namespace brinvex_configurator::main
