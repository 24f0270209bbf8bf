/*
 * Sends window and store commands through PlatformCommands::invoke and checks both the JSON answer
 * and the effect on a fake window or a real store file. The Capability lists the commands served,
 * without the `platform:` prefix that requests carry. A name outside that list is reported as not
 * found before its arguments matter; a served name then refuses arguments it cannot use, and only
 * after that does the command act.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "src/platform/json_depth.hpp"
#include "src/platform/platform_commands.hpp"
#include "src/platform/testing/fakes.hpp"

namespace brinvex_configurator::platform {
namespace {

namespace fs = std::filesystem;

class PlatformCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is only named here, not created, so the store test also shows that saving
        // creates it; removing a folder that was never made is no error.
        dir = fs::temp_directory_path() / ("platcmd-" + std::to_string(std::random_device{}()));
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a command and returns {ok, answer}.
    std::pair<bool, nlohmann::json> call(const std::string& cmd, nlohmann::json args,
                                         std::optional<std::string> args_refusal = std::nullopt) {
        std::pair<bool, nlohmann::json> answer{false, nullptr};
        int answers = 0;
        {
            // The request lives only in this inner block. A Reply dropped unanswered sends a
            // rejection, so once the block ends the count below includes that case too.
            Request r;
            r.command = cmd;
            r.args = std::move(args);
            r.args_refusal = std::move(args_refusal);
            r.window = &window;
            r.reply = Reply([&](bool ok, std::string text) {
                // The sink refers to local variables of call, so the answer has to arrive before
                // call returns. Parsing the text also checks that it is valid JSON.
                ++answers;
                answer = {ok, nlohmann::json::parse(text)};
            });
            commands->invoke(r);
        }
        EXPECT_EQ(answers, 1);
        return answer;
    }

    fs::path dir;
    // Stands in for tests that touch no store; the test that does brings its own registry on dir.
    StoreRegistry stores{fs::temp_directory_path() / "unused"};
    Capability capability{"main", {"window.set_size", "window.show", "store.load", "store.get", "store.set", "store.save"}};
    // Members are built in the order they are declared, so this has to follow the stores and the
    // capability it is constructed from.
    std::unique_ptr<PlatformCommands> commands = std::make_unique<PlatformCommands>(stores, capability);
    testing::FakeWindow window;
};

TEST_F(PlatformCommandsTest, SizesAndShowsTheWindow) {
    EXPECT_EQ(call("platform:window.set_size", {{"width", 1200}, {"height", 750.5}}).first, true);
    EXPECT_EQ(window.width, 1200.0);
    EXPECT_EQ(window.height, 750.5);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(call("platform:window.show", nlohmann::json::object()), std::make_pair(true, nlohmann::json(nullptr)));
    EXPECT_TRUE(window.visible);
}

TEST_F(PlatformCommandsTest, RefusesBadSizes) {
    // Missing members, a number sent as text, zero, a negative width, a height far too large, and
    // an array in place of the object.
    for (const auto& args : {nlohmann::json::object(), nlohmann::json{{"width", 800}},
                             nlohmann::json{{"width", "800"}, {"height", 600}}, nlohmann::json{{"width", 0}, {"height", 600}},
                             nlohmann::json{{"width", -5}, {"height", 600}}, nlohmann::json{{"width", 800}, {"height", 1e9}},
                             nlohmann::json::array({800, 600})}) {
        const auto [ok, error] = call("platform:window.set_size", args);
        EXPECT_FALSE(ok) << args;
        EXPECT_NE(error.get<std::string>().find("platform:window.set_size"), std::string::npos);
    }
    // A refused width such as 0 or -5 must not have reached the window.
    EXPECT_EQ(window.width, 800.0);
}

TEST_F(PlatformCommandsTest, KeepsValuesInStoreFiles) {
    StoreRegistry real(dir);
    // Replaces the fixture's commands so that the store files lie in dir, which TearDown removes.
    commands = std::make_unique<PlatformCommands>(real, capability);
    EXPECT_TRUE(call("platform:store.load", {{"name", ".settings.dat"}}).first);
    // A key that was never set is a success with null, not a failure.
    EXPECT_EQ(call("platform:store.get", {{"name", ".settings.dat"}, {"key", "language"}}),
              std::make_pair(true, nlohmann::json(nullptr)));
    EXPECT_TRUE(call("platform:store.set", {{"name", ".settings.dat"}, {"key", "language"}, {"value", "ko"}}).first);
    EXPECT_TRUE(call("platform:store.save", {{"name", ".settings.dat"}}).first);
    // A separate store reads the file, which proves that the value was written and not just kept
    // in memory.
    EXPECT_EQ(KeyValueStore(dir / ".settings.dat").get("language"), nlohmann::json("ko"));

    // Leaving out the value is refused rather than taken as null.
    EXPECT_FALSE(call("platform:store.set", {{"name", ".settings.dat"}, {"key", "language"}}).first);
    nlohmann::json deep = nlohmann::json::array();
    // Starts from one empty array and wraps it kMaxJsonDepth times, giving kMaxJsonDepth + 1
    // levels. The value is built directly and sent without an args_refusal, so the set command has
    // to measure the depth itself.
    for (std::size_t i = 0; i < kMaxJsonDepth; ++i) {
        deep = nlohmann::json::array({std::move(deep)});
    }
    const auto too_deep = call("platform:store.set", {{"name", ".settings.dat"}, {"key", "k"}, {"value", deep}});
    EXPECT_EQ(too_deep, std::make_pair(false, nlohmann::json("invalid args `value` for command `platform:store.set`: "
                                                             "the value is nested too deeply")));
    EXPECT_FALSE(call("platform:store.get", {{"name", ".settings.dat"}}).first);
    const auto [ok, error] = call("platform:store.load", {{"name", "../outside.dat"}});
    EXPECT_FALSE(ok);
    // The refusal repeats the name that was asked for, so the caller can tell which store was
    // meant.
    EXPECT_NE(error.get<std::string>().find("outside.dat"), std::string::npos);
}

// A name not served is not found whatever its arguments; a name served refuses arguments it cannot
// read before it runs.
TEST_F(PlatformCommandsTest, AnythingElseIsNotFound) {
    // With only window.show granted, window.set_size gets the same answer as names such as
    // fs.read_file, although the fixture's wider capability serves it.
    Capability narrow{"main", {"window.show"}};
    commands = std::make_unique<PlatformCommands>(stores, narrow);
    const std::string too_deep = "invalid args `v` for command `platform:window.show`: the value nests deeper than 128 levels";
    const struct {
        const char* what;
        nlohmann::json args;
        std::optional<std::string> args_refusal;
    } arguments[] = {
        {"an object", nlohmann::json::object(), std::nullopt},
        {"an array", nlohmann::json::array({1, 2}), std::nullopt},
        {"too deep to read", nlohmann::json{{"v", nlohmann::json::array()}}, too_deep},
    };
    for (const auto& a : arguments) {
        for (const char* name : {"platform:window.set_size", "platform:window.close", "platform:fs.read_file", "platform:"}) {
            EXPECT_EQ(call(name, a.args, a.args_refusal),
                      std::make_pair(false, nlohmann::json(std::string("command ") + name + " not found")))
                << name << " with " << a.what;
        }
    }
    EXPECT_EQ(call("platform:window.show", nlohmann::json{{"v", nlohmann::json::array()}}, too_deep),
              std::make_pair(false, nlohmann::json(too_deep)));
    EXPECT_EQ(call("platform:window.show", nlohmann::json::array({1, 2})),
              std::make_pair(false, nlohmann::json("invalid args `args` for command `platform:window.show`: "
                                                   "the arguments must be a JSON object")));
    // The two refused calls above must not have shown the window; the valid call that follows
    // shows the command itself still works.
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(call("platform:window.show", nlohmann::json::object()).first);
}

} // namespace
} // namespace brinvex_configurator::platform
