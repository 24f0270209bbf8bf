#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/platform/reply.hpp"
#include "src/platform/window.hpp"

namespace brinvex_configurator::platform {

// One command invoked by the page: its name, the object of its arguments, the window it came from and
// the channel for its one answer.
struct Request {
    std::string command;
    nlohmann::json args = nlohmann::json::object();
    // Set when the arguments could not be read whole (they nest too deeply, and `args` holds only
    // their shallow part): the invalid-arguments failure a command answers with before it reads any.
    // A name nobody knows is answered as not found all the same.
    std::optional<std::string> args_refusal;
    Window* window = nullptr;
    Reply reply;
};

// The failure text sent for a command name that nobody knows.
[[nodiscard]] std::string command_not_found_text(const std::string& command);

// The failure text for an argument that is missing or of the wrong type.
[[nodiscard]] std::string invalid_args_text(const std::string& command, const std::string& key,
                                            const std::string& reason);

} // namespace brinvex_configurator::platform
