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
    // Added to the parser's depths: 0 for a whole request text, 1 for the arguments read on their own.
    int offset = 0;
    std::string member;        // the request member being read ("args", ...)
    std::string argument;      // the argument key being read inside "args"
    std::string deep_argument; // where the first too deep container was met
    bool too_deep = false;
    bool too_deep_outside_args = false;

    bool operator()(int depth, Event event, Json& parsed) {
        depth += offset;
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
    if (guard.too_deep) {
        request.args_refusal =
            invalid_args_text(request.command, guard.deep_argument.empty() ? "args" : guard.deep_argument,
                              "the value nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    return request;
}

namespace {

// The arguments' JSON text on its own; they are the request's member "args", one level below it.
brinvex::Result<IpcMessage, std::string> parse_arguments(std::string_view text, IpcMessage message) {
    // The page sends "{}" for most commands.
    if (text.empty() || text == "{}") {
        message.args = Json::object();
        return message;
    }
    DepthGuard guard;
    guard.offset = 1;
    guard.member = "args";
    message.args = json_text_depth(text) <= kMaxJsonDepth
                       ? Json::parse(text, nullptr, false)
                       : Json::parse(
                             text, [&guard](int depth, Event event, Json& parsed) { return guard(depth, event, parsed); },
                             false);
    if (message.args.is_discarded()) {
        return brinvex::make_unexpected(std::string("the IPC message's arguments are not JSON"));
    }
    if (guard.too_deep) {
        message.args_refusal =
            invalid_args_text(message.command, guard.deep_argument.empty() ? "args" : guard.deep_argument,
                              "the value nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    return message;
}

} // namespace

brinvex::Result<IpcMessage, std::string> parse_ipc_message(std::string_view text, std::string_view token) {
    if (token.empty() || !text.starts_with(token)) {
        return brinvex::make_unexpected(std::string(kNotFromPageText));
    }
    text.remove_prefix(token.size());
    // The name: a JSON string, read as it stands unless it holds an escape.
    const auto no_command = [] { return brinvex::make_unexpected(std::string("the IPC message names no command")); };
    if (text.empty() || text.front() != '"') {
        return no_command();
    }
    bool escaped = false;
    std::size_t end = 1;
    for (; end < text.size() && text[end] != '"'; ++end) {
        if (text[end] == '\\') {
            escaped = true;
            ++end;
        }
    }
    if (end >= text.size()) {
        return no_command();
    }
    IpcMessage message;
    if (escaped) {
        const auto name = Json::parse(text.substr(0, end + 1), nullptr, false);
        if (!name.is_string()) {
            return no_command();
        }
        message.command = name.get<std::string>();
    } else {
        message.command.assign(text.substr(1, end - 1));
    }
    return parse_arguments(text.substr(end + 1), std::move(message));
}

std::string ipc_answer_text(bool ok, std::string_view value_json) {
    std::string text;
    text.reserve(value_json.size() + 1);
    text += ok ? '+' : '-';
    text += value_json;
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
