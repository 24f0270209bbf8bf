/*
 * Moves the HID library into the device state and takes the built-in update settings.
 */
#include "src/main/registered.hpp"

#include <utility>

namespace brinvex_configurator::main {

Registered::Registered(cmd::HidLibrary library) : devices(std::move(library)), update(UpdateSettings::built_in()) {}

} // namespace brinvex_configurator::main
