#pragma once

#include <memory>

#include "src/platform/app_handle.hpp"
#include "src/platform/command_handler.hpp"

namespace brinvex_configurator::main {

// The program's command handler: the dispatcher over the whole command table.
std::unique_ptr<platform::CommandHandler> make_command_handler(platform::AppHandle& app);

} // namespace brinvex_configurator::main
