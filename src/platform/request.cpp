/*
 * Builds the failure texts for requests, inserting names as given: key "width" yields "invalid
 * args `width` for command ...".
 */
#include "src/platform/request.hpp"

namespace brinvex_configurator::platform {

std::string command_not_found_text(const std::string& command) {
    return "command " + command + " not found";
}

std::string invalid_args_text(const std::string& command, const std::string& key, const std::string& reason) {
    return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

} // namespace brinvex_configurator::platform
