// The command table walked through tools/ipc-run: every command with valid arguments, and every
// command that takes arguments with each kind of bad one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "src/main/command_table.hpp"
#include "src/main/tests/ipc_run/ipc_run_process.hpp"
#include "tamsel/src/conversions.hpp"

namespace brinvex_configurator::main {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::IpcRunProcess;

json keyboard_config() {
    return json::parse(brinvex::json::write(tamsel::config::device_from_raw(tamsel::config::default_raw_device())));
}

std::string args_failure(const std::string& command, const std::string& key, const std::string& reason) {
    return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

std::string nested(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']');
}

class CommandWalk : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("brinvex-walk-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::map<std::string, std::string> env(const std::string& devices) const {
        return {{"HIDSIM_DEVICES", devices},
                {"HIDSIM_TRACE", (dir / "trace.txt").string()},
                {"IPC_RUN_OPEN_FILE", (dir / "preset.pcf").string()},
                {"IPC_RUN_SAVE_FILE", (dir / "preset").string()}};
    }

    // The reports written to and read from devices so far.
    std::vector<std::string> device_traffic() const {
        std::ifstream trace(dir / "trace.txt");
        std::vector<std::string> traffic;
        for (std::string line; std::getline(trace, line);) {
            const auto kind = line.find(' ');
            if (kind != std::string::npos && (line.compare(kind, 3, " W ") == 0 || line.compare(kind, 3, " R ") == 0)) {
                traffic.push_back(line);
            }
        }
        return traffic;
    }

    fs::path dir;
};

TEST_F(CommandWalk, AnswersEachRequestOnceAndEndsWithItsInput) {
    IpcRunProcess run(env(""));
    run.send_line(R"({"id":"a","cmd":"get_firmware_kb_version","args":{}})");
    run.send_line("not json");
    run.send_line(R"({"id":[1],"cmd":"Get_firmware_kb_version"})");
    run.send_line(R"({"id":{"n":2},"cmd":"get_firmware_v3_version"})");
    EXPECT_EQ(run.finish(), 0);
    std::multiset<std::string> lines(run.lines().begin(), run.lines().end());
    EXPECT_EQ(lines, (std::multiset<std::string>{
                         R"({"id":"a","ok":["0.1.3","0.1.2"]})",
                         R"({"id":null,"err":"the IPC message is not a JSON object"})",
                         R"({"id":[1],"err":"command Get_firmware_kb_version not found"})",
                         R"({"id":{"n":2},"ok":["0.1.3"]})",
                     }));
}

TEST_F(CommandWalk, EveryCommandAnswersWithValidArguments) {
    IpcRunProcess run(env(""));
    const json config = keyboard_config();
    const json made = run.call("gen_preset_kb", {{"name", "preset-1"}, {"config", config}});
    ASSERT_TRUE(made.contains("ok")) << made;
    const json preset = made["ok"];

    const struct {
        const char* command;
        json args;
        json answer; // {"ok": value} or {"err": value}
    } cases[] = {
        {"get_firmware_4k_version", json::object(), {{"ok", {"0.1.1"}}}},
        {"get_firmware_3k_version", json::object(), {{"ok", {"0.1.1"}}}},
        {"get_firmware_21se_version", json::object(), {{"ok", {"0.1.2"}}}},
        {"get_firmware_kb_version", json::object(), {{"ok", {"0.1.3", "0.1.2"}}}},
        {"get_firmware_v3_version", json::object(), {{"ok", {"0.1.3"}}}},
        {"load_preset_kb", {{"config", config}, {"preset", preset}}, {{"ok", config}}},
        {"save_preset_to_file", {{"preset", preset}}, {{"ok", nullptr}}},
        {"load_preset_from_file", json::object(), {{"ok", preset}}},
    };
    std::set<std::string> walked{"gen_preset_kb"};
    for (const auto& c : cases) {
        json answer = run.call(c.command, c.args);
        answer.erase("id");
        EXPECT_EQ(answer, c.answer) << c.command;
        walked.insert(c.command);
    }
    for (const auto& command : command_table()) {
        EXPECT_TRUE(walked.contains(std::string(command.name))) << command.name << " was not walked";
    }
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(preset["device"], json({{"device_name", "Tamsel"}, {"serial_number", nullptr}}));
}

TEST_F(CommandWalk, EveryKindOfBadArgumentIsRefusedBeforeTheBody) {
    // Each argument of each command, with what its reader expects.
    const struct {
        const char* command;
        const char* key;
        const char* expected; // the expectation in the invalid-type text
    } arguments[] = {
        {"gen_preset_kb", "name", "a string"},
        {"gen_preset_kb", "config", "struct Device"},
        {"load_preset_kb", "config", "struct Device"},
        {"load_preset_kb", "preset", "struct DevicePreset"},
        {"save_preset_to_file", "preset", "struct DevicePreset"},
    };
    IpcRunProcess run(env("kb,4k"));
    const json config = keyboard_config();
    const json preset = run.call("gen_preset_kb", {{"name", "p"}, {"config", config}})["ok"];
    // Valid values, so that each case is refused for the one argument it spoils.
    const std::map<std::string, json> valid{{"name", "p"}, {"config", config}, {"preset", preset}};
    auto args_of = [&](const std::string& command) {
        json args = json::object();
        for (const auto& a : arguments) {
            if (a.command == command) {
                args[a.key] = valid.at(a.key);
            }
        }
        return args;
    };

    int sent = 0;
    auto expect_refused = [&](const std::string& what, const std::string& command, const std::string& line,
                              const std::string& failure) {
        run.send_line(line);
        const json id = "bad-" + std::to_string(sent++);
        EXPECT_EQ(run.answer(id), json({{"id", id}, {"err", failure}})) << what << " " << command;
    };
    auto request_line = [&](const std::string& command, const std::string& args_text) {
        return R"({"id":"bad-)" + std::to_string(sent) + R"(","cmd":")" + command + R"(","args":)" + args_text + "}";
    };

    for (const auto& a : arguments) {
        json missing = args_of(a.command);
        missing.erase(a.key);
        expect_refused("missing key", a.command, request_line(a.command, missing.dump()),
                       args_failure(a.command, a.key,
                                    "command " + std::string(a.command) + " missing required key " + a.key));

        json wrong = args_of(a.command);
        wrong[a.key] = true;
        expect_refused("wrong type", a.command, request_line(a.command, wrong.dump()),
                       args_failure(a.command, a.key, std::string("invalid type: boolean `true`, expected ") + a.expected));

        // A body of raw bytes: the first argument of the command is the one that is missing.
        const auto first = std::find_if(std::begin(arguments), std::end(arguments),
                                        [&](const auto& b) { return std::string(b.command) == a.command; });
        expect_refused("bytes payload", a.command, request_line(a.command, "[1,2,3]"),
                       args_failure(a.command, first->key,
                                    "command " + std::string(a.command) + " expected a value for key " + first->key +
                                        " but the IPC call used a bytes payload"));

        json deep = args_of(a.command);
        const std::string marker = "\"@deep@\"";
        deep[a.key] = "@deep@";
        std::string deep_text = deep.dump();
        deep_text.replace(deep_text.find(marker), marker.size(), nested(100000));
        expect_refused("nested too deep", a.command, request_line(a.command, deep_text),
                       args_failure(a.command, a.key, "the value nests deeper than 128 levels"));
    }

    // Out of range, inside a structure.
    json hot = args_of("load_preset_kb");
    hot["config"]["keys"][3]["dead_zone"] = 256;
    expect_refused("out of range", "load_preset_kb", request_line("load_preset_kb", hot.dump()),
                   args_failure("load_preset_kb", "config", "invalid value: integer `256`, expected u8"));
    json wide = args_of("save_preset_to_file");
    wide["preset"]["config"]["key_configs"][0]["press_percentage"] = 300;
    expect_refused("a preset value above one byte", "save_preset_to_file",
                   request_line("save_preset_to_file", wide.dump()),
                   args_failure("save_preset_to_file", "preset", "invalid value: integer `300`, expected u8"));

    EXPECT_EQ(device_traffic(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir / "preset.pcf")); // no refused save wrote anything
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.unclaimed(), std::vector<json>{});
}

} // namespace
} // namespace brinvex_configurator::main
