#pragma once

#include <string>

#include "src/platform/window.hpp"

namespace brinvex_configurator::main {

// "light" when the window shows the light theme, else "dark".
std::string get_theme(platform::Window& window);

}  // namespace brinvex_configurator::main
