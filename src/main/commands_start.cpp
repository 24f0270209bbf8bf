/*
 * Starts the HID library, then hands back a factory that builds the command dispatcher over the
 * shared state.
 */
#include "src/main/commands_start.hpp"

#include <memory>
#include <utility>

#include "src/main/dispatcher.hpp"
#include "src/main/registered.hpp"

namespace brinvex_configurator::main {

brinvex::Result<platform::gtk::HandlerFactory, std::string> start_commands(const cmd::ListHidDevices& list) {
    auto library = cmd::start_hid_library(list);
    if (!library) {
        return brinvex::make_unexpected(std::move(library.error()));
    }
    auto registered = std::make_shared<Registered>(std::move(*library));
    // The captured shared pointer keeps the Registered alive with the factory; the handler's maker
    // gets only a reference.
    return [registered](platform::AppHandle& app) { return make_command_handler(app, *registered); };
}

} // namespace brinvex_configurator::main
