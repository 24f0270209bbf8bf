#include <gtest/gtest.h>

#include <optional>

#include "src/platform/bridge_script.hpp"
#include "src/platform/ipc_protocol.hpp"
#include "src/platform/request.hpp"

namespace brinvex_configurator::platform {
namespace {

TEST(IpcProtocol, ReadsARequest) {
    const auto m = parse_ipc_message(R"({"id":7,"cmd":"get_theme","args":{"a":[1]},"token":"t"})");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->id, 7U);
    EXPECT_EQ(m->command, "get_theme");
    EXPECT_EQ(m->args, nlohmann::json({{"a", {1}}}));
    EXPECT_EQ(m->token, "t");

    const auto bare = parse_ipc_message(R"({"id":1,"cmd":"x"})");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->args, nlohmann::json::object());
    EXPECT_EQ(bare->token, "");
}

TEST(IpcProtocol, RefusesMalformedRequests) {
    for (const char* text : {"", "not json", "[1,2]", R"("text")", R"({"cmd":"x"})", R"({"id":-1,"cmd":"x"})",
                             R"({"id":1.5,"cmd":"x"})", R"({"id":"1","cmd":"x"})", R"({"id":1})",
                             R"({"id":1,"cmd":5})"}) {
        EXPECT_FALSE(parse_ipc_message(text).has_value()) << text;
    }
}

std::string nested(int levels, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner + std::string(static_cast<std::size_t>(levels), ']');
}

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
        const auto m = parse_ipc_message(R"({"id":1,"cmd":"cmd","args":)" + c.args + R"(,"token":"t"})");
        ASSERT_TRUE(m.has_value()) << c.what;
        EXPECT_EQ(m->args_refusal, c.refusal) << c.what;
        // What follows the deep value is still read: the token decides whether the refusal is answered.
        EXPECT_EQ(m->token, "t") << c.what;
        EXPECT_EQ(m->command, "cmd") << c.what;
    }
    // Deep values outside the arguments make the message no request at all.
    EXPECT_FALSE(parse_ipc_message(R"({"id":1,"cmd":"cmd","token":)" + nested(300) + "}").has_value());
}

TEST(IpcProtocol, ReadsRequestTextsWithAnyId) {
    const auto r = parse_request_text(R"({"id":"a-1","cmd":"device_list","args":[1]})");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->id, "a-1");
    EXPECT_EQ(r->args, nlohmann::json::array({1}));
    EXPECT_EQ(parse_request_text(R"({"cmd":"x"})")->id, nullptr);
    EXPECT_FALSE(parse_ipc_message(R"({"id":"a-1","cmd":"x"})").has_value());
}

TEST(IpcProtocol, WritesAnswers) {
    EXPECT_EQ(ipc_answer_text(3, true, "{\"x\":1}"), R"({"id":3,"ok":true,"result":{"x":1}})");
    EXPECT_EQ(ipc_answer_text(4, false, "\"command y not found\""), R"({"id":4,"ok":false,"error":"command y not found"})");
}

TEST(IpcProtocol, EventScriptsCarryDataOnlyAsStringLiterals) {
    const std::string payload = R"({"s":"</script>\"');alert(1)//","n":"line\u2028sep"})";
    const std::string script = event_script("iap\"_process", payload);
    // The payload comes back unchanged when the literal is read as JSON.
    const auto start = script.find(",\"") + 1;
    const auto literal = script.substr(start, script.rfind(')') - start);
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), payload);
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
    EXPECT_NE(token, random_token());
    const std::string script = bridge_script(token, "linux");
    EXPECT_NE(script.find("\"" + token + "\""), std::string::npos);
    EXPECT_NE(script.find("osType: \"linux\""), std::string::npos);
    EXPECT_EQ(script.find('@'), std::string::npos);
}

} // namespace
} // namespace brinvex_configurator::platform
