#pragma once

#include <span>

#include "src/main/command.hpp"

namespace brinvex_configurator::main {

// Every command the page can invoke, one row each.
std::span<const Command> command_table();

} // namespace brinvex_configurator::main
