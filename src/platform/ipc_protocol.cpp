#include "src/platform/ipc_protocol.hpp"

namespace brinvex_configurator::platform {

brinvex::Result<IpcMessage, std::string> parse_ipc_message(std::string_view text) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return brinvex::make_unexpected(std::string("the IPC message is not a JSON object"));
    }
    IpcMessage message;
    const auto id = json.find("id");
    if (id == json.end() || !id->is_number_unsigned()) {
        return brinvex::make_unexpected(std::string("the IPC message has no numeric id"));
    }
    message.id = id->get<std::uint64_t>();
    const auto cmd = json.find("cmd");
    if (cmd == json.end() || !cmd->is_string()) {
        return brinvex::make_unexpected(std::string("the IPC message names no command"));
    }
    message.command = cmd->get<std::string>();
    const auto args = json.find("args");
    message.args = args == json.end() ? nlohmann::json::object() : std::move(*args);
    if (const auto token = json.find("token"); token != json.end() && token->is_string()) {
        message.token = token->get<std::string>();
    }
    return message;
}

std::string ipc_answer_text(std::uint64_t id, bool ok, std::string_view value_json) {
    std::string text = "{\"id\":" + std::to_string(id) + (ok ? ",\"ok\":true,\"result\":" : ",\"ok\":false,\"error\":");
    text += value_json;
    text += '}';
    return text;
}

std::string js_string_literal(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string event_script(const std::string& name, std::string_view payload_json) {
    return "window.__BRINVEX_IPC__ && window.__BRINVEX_IPC__.__emit(" + js_string_literal(name) + "," +
           js_string_literal(payload_json) + ");";
}

} // namespace brinvex_configurator::platform
