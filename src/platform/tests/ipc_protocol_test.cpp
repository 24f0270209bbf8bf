#include <gtest/gtest.h>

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
