/*
 * Exercises the texts that pass between the page and the program: messages and request texts
 * coming in, answers, event scripts and the bridge script going out. A page message is the token,
 * the command name as a JSON string, then optional JSON arguments, with nothing between them.
 * Failure takes two forms: a malformed text gives no request at all, while arguments nested too
 * deeply still give a request that keeps its command name and carries the reason in args_refusal.
 */
#include <gtest/gtest.h>

#include <optional>

#include "src/platform/bridge_script.hpp"
#include "src/platform/ipc_protocol.hpp"
#include "src/platform/request.hpp"

namespace brinvex_configurator::platform {
namespace {

// As long as the 32 characters random_token returns, so the cases below can try a token that is
// one character short or differs only in the case of its last letter.
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

std::string message(const std::string& rest) {
    return kToken + rest;
}

TEST(IpcProtocol, ReadsARequest) {
    struct Case {
        std::string text;
        std::string command;
        nlohmann::json args;
    };
    const Case cases[] = {
        {message(R"("get_theme"{"a":[1]})"), "get_theme", {{"a", {1}}}},
        {message(R"("x"{})"), "x", nlohmann::json::object()},
        // Absent arguments are an empty object; any other value stands as sent.
        {message(R"("x")"), "x", nlohmann::json::object()},
        {message(R"("x"[1,"{}"])"), "x", nlohmann::json::array({1, "{}"})},
        {message(R"("x"null)"), "x", nullptr},
        // Names are JSON strings: escapes are read, and quotes or braces inside them end nothing.
        {message(R"("a\"b\\c\n{}"{"k":"\"}"})"), "a\"b\\c\n{}", {{"k", "\"}"}}},
        {message(R"("été"{})"), "\u00e9t\u00e9", nlohmann::json::object()},
        {message(R"("\u00e9t\u00e9"{})"), "\u00e9t\u00e9", nlohmann::json::object()},
        {message(R"(""{})"), "", nlohmann::json::object()},
    };
    for (const auto& c : cases) {
        const auto m = parse_ipc_message(c.text, kToken);
        // Stops the test here on failure, because the checks below dereference the result.
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->command, c.command) << c.text;
        EXPECT_EQ(m->args, c.args) << c.text;
        EXPECT_FALSE(m->args_refusal.has_value()) << c.text;
    }
}

TEST(IpcProtocol, RefusesMalformedRequests) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string not_from_page = kNotFromPageText;
    // The expected errors show the order of reading: token, then name, then arguments. In "x\" the
    // backslash escapes the closing quote, so the name never ends and the error is about the
    // command, not the arguments.
    const Case cases[] = {
        // Without the page's token nothing else is read.
        {"", not_from_page},
        {R"({"id":1,"cmd":"test_echo","args":{}})", not_from_page},
        {std::string(kToken).substr(1) + R"("x"{})", not_from_page},
        {"0123456789abcdef0123456789abcdeF\"x\"{}", not_from_page},
        {message(""), "the IPC message names no command"},
        {message("x{}"), "the IPC message names no command"},
        {message(R"("x{})"), "the IPC message names no command"},
        {message(R"("x\")"), "the IPC message names no command"},
        {message(R"("bad\q"{})"), "the IPC message names no command"},
        {message(R"("x"{)"), "the IPC message's arguments are not JSON"},
        {message(R"("x"{} {})"), "the IPC message's arguments are not JSON"},
        {message(R"("x"undefined)"), "the IPC message's arguments are not JSON"},
    };
    for (const auto& c : cases) {
        const auto m = parse_ipc_message(c.text, kToken);
        ASSERT_FALSE(m.has_value()) << c.text;
        EXPECT_EQ(m.error(), c.error) << c.text;
    }
    // No token is no key.
    EXPECT_FALSE(parse_ipc_message(R"("x"{})", "").has_value());
}

// Wraps the inner text in that many arrays: nested(3) gives [[[1]]].
std::string nested(int levels, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner + std::string(static_cast<std::size_t>(levels), ']');
}

// The same for objects: nested_objects(2) gives {"k":{"k":1}}.
std::string nested_objects(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += "{\"k\":";
    }
    return text + "1" + std::string(static_cast<std::size_t>(levels), '}');
}

TEST(IpcProtocol, RefusesArgumentsNestedBeyondTheBoundBeforeBuildingThem) {
    const std::string reason = "the value nests deeper than 128 levels";
    struct Case {
        const char* what;
        std::string args;
        std::optional<std::string> refusal;
    };
    // With nested(128) the innermost array is at level 1 + 128 = 129, one past the bound. The
    // refusal names the top-level member that goes too deep, or `args` when the arguments are not
    // an object.
    const Case cases[] = {
        // The argument object is level 1, so its members may nest 127 levels more.
        {"at the bound", "{\"config\":" + nested(127) + "}", std::nullopt},
        {"one level more", "{\"config\":" + nested(128) + "}",
         "invalid args `config` for command `cmd`: " + reason},
        {"in the second argument, objects", "{\"a\":1,\"preset\":" + nested_objects(5000) + "}",
         "invalid args `preset` for command `cmd`: " + reason},
        {"a body that is no object", nested(200000), "invalid args `args` for command `cmd`: " + reason},
    };
    for (const auto& c : cases) {
        // The bridge's own message, and the request text of the command runner.
        const auto m = parse_ipc_message(message("\"cmd\"" + c.args), kToken);
        ASSERT_TRUE(m.has_value()) << c.what;
        EXPECT_EQ(m->args_refusal, c.refusal) << c.what;
        EXPECT_EQ(m->command, "cmd") << c.what;
        // The same arguments go through the second parser, which must give the same refusal text,
        // so a caller sees no difference between the two ways in.
        const auto r = parse_request_text(R"({"id":1,"cmd":"cmd","args":)" + c.args + "}");
        ASSERT_TRUE(r.has_value()) << c.what;
        EXPECT_EQ(r->args_refusal, c.refusal) << c.what;
        EXPECT_EQ(r->command, "cmd") << c.what;
    }
    // Deep values outside the arguments make the request text no request at all.
    EXPECT_FALSE(parse_request_text(R"({"id":1,"cmd":"cmd","token":)" + nested(300) + "}").has_value());
}

TEST(IpcProtocol, ReadsRequestTextsWithAnyId) {
    // The id is kept as the JSON value that was sent, here a string, and the arguments may be an
    // array; a missing id reads as null and missing arguments as an empty object.
    const auto r = parse_request_text(R"({"id":"a-1","cmd":"device_list","args":[1]})");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->id, "a-1");
    EXPECT_EQ(r->args, nlohmann::json::array({1}));
    EXPECT_EQ(parse_request_text(R"({"cmd":"x"})")->id, nullptr);
    EXPECT_EQ(parse_request_text(R"({"cmd":"x"})")->args, nlohmann::json::object());
    // A request has to be a JSON object whose cmd is a string; an id alone or a numeric cmd is not
    // enough.
    for (const char* text : {"", "not json", "[1,2]", R"("text")", R"({"id":1})", R"({"id":1,"cmd":5})"}) {
        EXPECT_FALSE(parse_request_text(text).has_value()) << text;
    }
}

TEST(IpcProtocol, WritesAnswers) {
    EXPECT_EQ(ipc_answer_text(true, "{\"x\":1}"), R"(+{"x":1})");
    EXPECT_EQ(ipc_answer_text(false, "\"command y not found\""), R"(-"command y not found")");
}

TEST(IpcProtocol, EventScriptsCarryDataOnlyAsStringLiterals) {
    const std::string payload = R"({"s":"</script>\"');alert(1)//","n":"line\u2028sep"})";
    const std::string script = event_script("iap\"_process", payload);
    // The payload comes back unchanged when the literal is read as JSON.
    const auto start = script.find(",\"") + 1;
    // The literal runs from the quote after the first comma to the last closing parenthesis.
    // Searching from the end matters because the payload contains a parenthesis of its own in
    // alert(1).
    const auto literal = script.substr(start, script.rfind(')') - start);
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), payload);
    // Only printable ASCII may appear, so no raw line break or other control character can end the
    // literal early, and non-ASCII text has to be written as escapes.
    for (char c : script) {
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f);
    }
}

TEST(IpcProtocol, FailureTextsNameTheCommand) {
    EXPECT_EQ(command_not_found_text("Get_theme"), "command Get_theme not found");
    const std::string text = invalid_args_text("set_key_config_4k", "config", "missing");
    EXPECT_NE(text.find("set_key_config_4k"), std::string::npos);
    EXPECT_NE(text.find("config"), std::string::npos);
    EXPECT_NE(text.find("missing"), std::string::npos);
}

TEST(BridgeScript, CarriesTheTokenAndTheOsType) {
    const std::string token = random_token();
    EXPECT_EQ(token.size(), 32U);
    // Two calls must give different tokens; a fixed value would pass the length check alone.
    EXPECT_NE(token, random_token());
    const std::string script = bridge_script(token, "linux");
    EXPECT_NE(script.find("\"" + token + "\""), std::string::npos);
    EXPECT_NE(script.find("osType: \"linux\""), std::string::npos);
    EXPECT_EQ(script.find('@'), std::string::npos);
}

} // namespace
} // namespace brinvex_configurator::platform
