#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace brinvex_configurator::platform {

// A request text of the command runner, {"id": any, "cmd": name, "args": {...}}, read with the
// arguments' depth bounded. `args` is what was sent (absent: an empty object); it may be any JSON value, and a value
// that is not an object stands for a body without named arguments.
struct RequestText {
    nlohmann::json id;
    std::string command;
    nlohmann::json args;
    // Set when the arguments nest deeper than kMaxJsonDepth (json_depth.hpp; the argument object is
    // level 1): the invalid-arguments failure the request is to be answered with. The JSON library
    // walks values recursively when it copies, compares or writes them, so a deeper value is dropped
    // while the text is parsed, before it is built; `args` then holds only the shallow part.
    std::optional<std::string> args_refusal;
};

// Fails with a text when the text is no such object (the id is not checked here).
[[nodiscard]] brinvex::Result<RequestText, std::string> parse_request_text(std::string_view text);

// The bridge's own texts between the page and the core. The page sends each request as one text: its
// token, then the command's name as a JSON string, then the JSON text of the arguments, with nothing
// in between: <token>"name"{"key":...}. It gets back '+' and the JSON text of the result, or '-' and
// the JSON text of the failure.
struct IpcMessage {
    std::string command;
    nlohmann::json args; // as sent; absent means an empty object
    std::optional<std::string> args_refusal; // as in RequestText
};

// The refusal of a message that does not start with the page's token; nothing else of it is read.
inline constexpr const char* kNotFromPageText = "IPC call refused: not from the application's page";

// Fails with a text when the message does not carry `token` or is no such text.
[[nodiscard]] brinvex::Result<IpcMessage, std::string> parse_ipc_message(std::string_view text,
                                                                         std::string_view token);

// `value_json` is the JSON text of the result or of the failure.
[[nodiscard]] std::string ipc_answer_text(bool ok, std::string_view value_json);

// `text` as a JavaScript string literal, safe to place into a script.
[[nodiscard]] std::string js_string_literal(std::string_view text);

// The script that hands an event to the page's listeners. The payload travels as a string literal and
// is parsed by the page, so no data is ever spliced into code.
[[nodiscard]] std::string event_script(const std::string& name, std::string_view payload_json);

} // namespace brinvex_configurator::platform
