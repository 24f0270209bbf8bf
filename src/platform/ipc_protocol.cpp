#include "src/platform/ipc_protocol.hpp"

#include "src/platform/json_depth.hpp"
#include "src/platform/request.hpp"

namespace brinvex_configurator::platform {

namespace {

using Json = nlohmann::json;
using Event = Json::parse_event_t;

// Watches the parser's events: containers nested beyond the bound are dropped unbuilt (the parser
// itself keeps its own stack, so a deep text costs no recursion), and the member of the request and
// the argument they sit in are noted for the failure text.
struct DepthGuard {
    std::string member;        // the request member being read ("args", ...)
    std::string argument;      // the argument key being read inside "args"
    std::string deep_argument; // where the first too deep container was met
    bool too_deep = false;
    bool too_deep_outside_args = false;

    bool operator()(int depth, Event event, Json& parsed) {
        if (event == Event::key) {
            if (depth == 1) {
                member = parsed.get<std::string>();
                argument.clear();
            } else if (depth == 2 && member == "args") {
                argument = parsed.get<std::string>();
            }
            return true;
        }
        if (event != Event::object_start && event != Event::array_start) {
            return true;
        }
        // The request object is depth 0 and the argument object depth 1, which is argument level 1.
        if (static_cast<std::size_t>(depth) <= kMaxJsonDepth) {
            return true;
        }
        if (!too_deep) {
            too_deep = true;
            too_deep_outside_args = member != "args";
            deep_argument = argument;
        }
        return false;
    }
};

} // namespace

brinvex::Result<RequestText, std::string> parse_request_text(std::string_view text) {
    DepthGuard guard;
    // A quick look spares nearly every request the slower guarded parse. The request object is one
    // level above the arguments.
    auto json = json_text_depth(text) <= kMaxJsonDepth + 1
                    ? Json::parse(text, nullptr, false)
                    : Json::parse(
                          text, [&guard](int depth, Event event, Json& parsed) { return guard(depth, event, parsed); },
                          false);
    if (json.is_discarded() || !json.is_object()) {
        return brinvex::make_unexpected(std::string("the IPC message is not a JSON object"));
    }
    if (guard.too_deep_outside_args) {
        return brinvex::make_unexpected(std::string("the IPC message nests too deeply"));
    }
    RequestText request;
    if (const auto id = json.find("id"); id != json.end()) {
        request.id = std::move(*id);
    }
    const auto cmd = json.find("cmd");
    if (cmd == json.end() || !cmd->is_string()) {
        return brinvex::make_unexpected(std::string("the IPC message names no command"));
    }
    request.command = cmd->get<std::string>();
    const auto args = json.find("args");
    request.args = args == json.end() ? Json::object() : std::move(*args);
    if (const auto token = json.find("token"); token != json.end() && token->is_string()) {
        request.token = token->get<std::string>();
    }
    if (guard.too_deep) {
        request.args_refusal =
            invalid_args_text(request.command, guard.deep_argument.empty() ? "args" : guard.deep_argument,
                              "the value nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    return request;
}

brinvex::Result<IpcMessage, std::string> parse_ipc_message(std::string_view text) {
    auto request = parse_request_text(text);
    if (!request) {
        return brinvex::make_unexpected(std::move(request.error()));
    }
    if (!request->id.is_number_unsigned()) {
        return brinvex::make_unexpected(std::string("the IPC message has no numeric id"));
    }
    IpcMessage message;
    message.id = request->id.get<std::uint64_t>();
    message.command = std::move(request->command);
    message.args = std::move(request->args);
    message.token = std::move(request->token);
    message.args_refusal = std::move(request->args_refusal);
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
