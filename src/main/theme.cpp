/*
 * Asks the window for its theme and returns the theme's name.
 */
#include "src/main/theme.hpp"

namespace brinvex_configurator::main {

std::string get_theme(platform::Window& window) { return platform::theme_name(window.theme()); }

}  // namespace brinvex_configurator::main
