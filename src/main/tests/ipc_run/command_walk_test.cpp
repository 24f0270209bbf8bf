// The command table walked through tools/ipc-run: every command with valid arguments, and every
// command that takes arguments with each kind of bad one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <map>
#include <set>
#include <thread>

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

// Takes the default raw device through the product's own writer, so the JSON has the form the
// commands exchange, and no device is needed.
json keyboard_config() {
    return json::parse(brinvex::json::write(tamsel::config::device_from_raw(tamsel::config::default_raw_device())));
}

// The prefix shared by argument failures; the reason follows it unchanged.
std::string args_failure(const std::string& command, const std::string& key, const std::string& reason) {
    return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

// Gives opening brackets and then as many closing ones: 2 levels make [[]]. It is text and not a
// json value, so the test itself never has to parse or dump such a depth.
std::string nested(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']');
}

// Each test works in its own folder, which holds the trace of the simulated devices and the preset
// file. env() hands these paths to the process, and the helpers read the trace back while it runs.
class CommandWalk : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("brinvex-walk-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would bring its old trace
        // along, and the helpers would count it.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // `devices` is a list of simulated devices separated by commas, and an empty text means none.
    // The open path ends in .pcf and the save path does not: the save command adds the ending, so
    // what it writes is what the load command reads.
    std::map<std::string, std::string> env(const std::string& devices) const {
        return {{"HIDSIM_DEVICES", devices},
                {"HIDSIM_TRACE", (dir / "trace.txt").string()},
                {"IPC_RUN_OPEN_FILE", (dir / "preset.pcf").string()},
                {"IPC_RUN_SAVE_FILE", (dir / "preset").string()}};
    }

    // The reports written to and read from devices so far.
    std::vector<std::string> device_traffic() const {
        // Without a trace file the loop does not run and the result is empty.
        std::ifstream trace(dir / "trace.txt");
        std::vector<std::string> traffic;
        for (std::string line; std::getline(trace, line);) {
            const auto kind = line.find(' ');
            // The kind is the single letter after the first space. Comparing at that position
            // keeps a W or R later in the line from counting.
            if (kind != std::string::npos && (line.compare(kind, 3, " W ") == 0 || line.compare(kind, 3, " R ") == 0)) {
                traffic.push_back(line);
            }
        }
        return traffic;
    }

    // How often the simulated device `id` has come onto the bus so far: a restart adds one.
    std::size_t arrivals(const std::string& id) const {
        std::ifstream trace(dir / "trace.txt");
        // The text after the id closes it off, so that kb-1 does not match a device kb-10.
        const std::string event = " E " + id + " attached as ";
        std::size_t count = 0;
        for (std::string line; std::getline(trace, line);) {
            count += line.find(event) != std::string::npos ? 1 : 0;
        }
        // The first attachment counts as well, so a caller compares with a count taken earlier and
        // not with zero.
        return count;
    }

    fs::path dir;
};

// Covers ids of several JSON types, which come back as they were sent, and requests without args,
// which are accepted. A line that is no JSON has no id to return and is answered with null.
TEST_F(CommandWalk, AnswersEachRequestOnceAndEndsWithItsInput) {
    IpcRunProcess run(env(""));
    run.send_line(R"({"id":"a","cmd":"get_firmware_kb_version","args":{}})");
    run.send_line("not json");
    run.send_line(R"({"id":[1],"cmd":"Get_firmware_kb_version"})");
    run.send_line(R"({"id":{"n":2},"cmd":"get_firmware_v3_version"})");
    EXPECT_EQ(run.finish(), 0);
    // A multiset ignores the order of the answers, which is not fixed, but still counts them, so a
    // second answer to one request would fail.
    std::multiset<std::string> lines(run.lines().begin(), run.lines().end());
    EXPECT_EQ(lines, (std::multiset<std::string>{
                         R"({"id":"a","ok":["0.1.3","0.1.2"]})",
                         R"({"id":null,"err":"the IPC message is not a JSON object"})",
                         R"({"id":[1],"err":"command Get_firmware_kb_version not found"})",
                         R"({"id":{"n":2},"ok":["0.1.3"]})",
                     }));
}

// A name that is no command is answered as unknown before its arguments are looked at, however
// deeply they nest; a command refuses such arguments.
TEST_F(CommandWalk, AnUnknownNameIsNotFoundWhateverItsArguments) {
    IpcRunProcess run(env(""));
    // The depth is far above the limit of 128 levels, so a reader that recursed to the bottom
    // would risk its stack.
    const std::string deep = R"({"config":)" + nested(100000) + "}";
    for (const char* name : {"no_such_command", "Load_preset_kb", "load_preset_kb "}) {
        // The id repeats the name, so each answer can be matched to its request. The name with a
        // space at its end accounts for the two spaces in the expected failure.
        run.send_line(R"({"id":")" + std::string(name) + R"(","cmd":")" + name + R"(","args":)" + deep + "}");
    }
    // The same arguments under a known name show that the depth is noticed, and that the unknown
    // names above were answered without it mattering.
    run.send_line(R"({"id":"known","cmd":"load_preset_kb","args":)" + deep + "}");
    EXPECT_EQ(run.finish(), 0);
    std::multiset<std::string> lines(run.lines().begin(), run.lines().end());
    EXPECT_EQ(lines, (std::multiset<std::string>{
                         R"({"id":"no_such_command","err":"command no_such_command not found"})",
                         R"({"id":"Load_preset_kb","err":"command Load_preset_kb not found"})",
                         R"({"id":"load_preset_kb ","err":"command load_preset_kb  not found"})",
                         R"({"id":"known","err":)" +
                             json(args_failure("load_preset_kb", "config", "the value nests deeper than 128 levels"))
                                 .dump() +
                             "}",
                     }));
}

// An image the pad's boot loader takes: longer than 512 bytes, with its marker at offset 52.
json firmware_image() {
    // The bytes follow a repeating pattern, for instance (37 * 7) % 256 = 3 at index 37, and the
    // four marker bytes then overwrite indexes 52 to 55. The length of 600 is relied on elsewhere:
    // iap_start returns it, and the range test spoils index 599, the last one.
    json image = json::array();
    for (int i = 0; i < 600; ++i) {
        image.push_back((i * 7) % 256);
    }
    image[52] = 0x73;
    image[53] = 0x00;
    image[54] = 0x10;
    image[55] = 0x00;
    return image;
}

// A single release with null for two of its platforms. It is passed by itself where a command
// takes one version, and inside an array where it takes a list.
const json kRelease = json::parse(R"({"version":"1.2.0","infomation":{"notes":"n","date":"d",
    "platforms":{"macos-app":null,"linux-appimage":null,"windows-x86_64":{"hash":"h","url":"u"}}}})");

// Walks the table in one process, so the state of the devices carries over from call to call and
// the order matters: connect before use, restart before reconnect, erase last for each device. The
// walk ends by comparing the commands called with the table.
TEST_F(CommandWalk, EveryCommandAnswersWithValidArguments) {
    IpcRunProcess run(env("4k,3k,21se,kb,v3,iap"));
    std::set<std::string> walked;
    // The answer of `command`: a success unless `failure` names the kind of command error expected.
    auto call = [&](const std::string& command, const json& args = json::object(), const char* failure = nullptr) {
        // Noted before the answer is judged, so a failing command is reported once and not again
        // as not walked.
        walked.insert(command);
        json answer = run.call(command, args);
        if (failure == nullptr) {
            EXPECT_TRUE(answer.contains("ok")) << command << " " << answer;
            return answer.contains("ok") ? answer["ok"] : json();
        }
        // A command error is an object, and its type is compared. An answer without err gives an
        // empty text, which matches no expected kind.
        EXPECT_EQ(answer.contains("err") ? answer["err"].value("type", "") : "", failure) << command << " " << answer;
        return json();
    };
    // A device that restarts leaves the bus a moment after its answer and comes back soon after. The
    // connect waits until it is back, not merely for a connect that answers true: one made before the
    // device has left would find it, and the next command would find it gone.
    auto reconnect_after_restart = [&](const std::string& tag, std::size_t arrivals_before) {
        // The simulator numbers the devices of a kind, and only the first is present here.
        const std::string id = tag + "-1";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // With a count of 1 before the restart, this waits for 2. A device that has not left yet
        // cannot satisfy it.
        while (arrivals(id) <= arrivals_before) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // The simulated bus moves on when the program calls into it: a refresh enumerates.
            run.call("refresh_devices");
            // Leaves a pause between polls, so the loop does not flood the process with requests.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Asks run directly, as the caller judges the result. A missing ok reads as null, which is
        // not true, so an error also gives false.
        return run.call("connect_" + tag)["ok"] == true;
    };

    // The configuration as text, read, checked and written back.
    auto walk_raw_config = [&](const std::string& tag) {
        const json text = call("get_raw_config_" + tag);
        // An assert inside a lambda leaves the lambda alone, so the walk goes on with the next
        // step.
        ASSERT_TRUE(text.is_string()) << tag;
        EXPECT_EQ(call("check_raw_config_" + tag, {{"config", text}}), true) << tag;
        // A text that is no configuration is a valid argument, so the answer is a success holding
        // false and not an error.
        EXPECT_EQ(call("check_raw_config_" + tag, {{"config", "not a configuration"}}), false) << tag;
        EXPECT_EQ(call("save_raw_config_" + tag, {{"config", text}}), nullptr) << tag;
    };

    // The list, and each entry connected as it is given back.
    EXPECT_EQ(call("refresh_devices"), false);
    const json list = call("device_list");
    std::multiset<std::string> names;
    for (const auto& entry : list) {
        names.insert(entry["device_name"].get<std::string>() + "/" + entry["firmware_version"].get<std::string>());
        EXPECT_EQ(call("connect_device", {{"deviceInfo", entry}}), true) << entry;
    }
    // One entry for each of the six simulated devices, in any order. The boot loader has no
    // version number and shows IAP in its place.
    EXPECT_EQ(names, (std::multiset<std::string>{"Brinvex/0.1.1", "Brinvex SE v2/0.1.1", "BrinvexV3/0.1.3",
                                                 "Brinvex SE v2.1/0.1.2", "Tamsel/0.1.3", "Brinvex/IAP"}));

    const std::map<std::string, std::string> pad_names{{"4k", "Brinvex"}, {"3k", "Brinvex SE v2"},
                                                       {"21se", "Brinvex SE v2.1"}};
    for (const auto& [tag, name] : pad_names) {
        EXPECT_EQ(call("connect_" + tag), true) << tag;
        EXPECT_EQ(call("get_device_info_" + tag)["name"], name);
        EXPECT_TRUE(call("get_device_status_" + tag)["light"].is_boolean()) << tag;
        EXPECT_TRUE(call("get_firmware_" + tag + "_version").is_array()) << tag;
        for (const char* part : {"key", "light"}) {
            // The configuration just read is set again unchanged, so it is known to be valid for
            // this device.
            const json config = call("get_" + std::string(part) + "_config_" + tag);
            EXPECT_EQ(call("set_" + std::string(part) + "_config_" + tag, {{"config", config}}), nullptr) << tag;
            EXPECT_EQ(call("save_" + std::string(part) + "_config_" + tag), nullptr) << tag;
            EXPECT_TRUE(call("get_default_" + std::string(part) + "_config_" + tag).is_object()) << tag;
        }
        walk_raw_config(tag);
        // Taken before the commands that may restart the device. Taken after them, the count might
        // already include the return, and the wait would run into its deadline.
        const std::size_t arrivals_before = arrivals(tag + "-1");
        // reset_device_ comes last, because after a restart the device must be connected again
        // before it can be asked anything.
        for (const char* command : {"calibration_key_", "reset_middle_point_", "clear_config_", "reset_device_"}) {
            EXPECT_EQ(call(command + tag), nullptr) << command << tag;
        }
        ASSERT_TRUE(reconnect_after_restart(tag, arrivals_before)) << tag;
        // Also shows that the device is usable after the reconnect.
        EXPECT_FALSE(call("get_debug_value_" + tag).is_null()) << tag;
        // Comes last, since nothing more is asked of this device afterwards.
        EXPECT_EQ(call("erase_firmware_" + tag), nullptr) << tag;
    }

    // These two share a set of commands that has no light configuration, and their status gives
    // null for the light where the pads give a boolean. The rest follows the order of the loop
    // above.
    for (const std::string tag : {"kb", "v3"}) {
        EXPECT_EQ(call("connect_" + tag), true) << tag;
        EXPECT_EQ(call("get_device_info_" + tag)["version"], "0.1.3");
        EXPECT_EQ(call("get_device_status_" + tag)["light"], nullptr) << tag;
        EXPECT_TRUE(call("get_firmware_" + tag + "_version").is_array()) << tag;
        const json config = call("get_key_config_" + tag);
        EXPECT_EQ(call("set_key_config_" + tag, {{"config", config}}), nullptr) << tag;
        EXPECT_EQ(call("save_key_config_" + tag), nullptr) << tag;
        EXPECT_TRUE(call("get_default_key_config_" + tag).is_object()) << tag;
        walk_raw_config(tag);
        // Takes a list of key indexes, where the pads' command of the same name takes no
        // arguments.
        EXPECT_EQ(call("calibration_key_" + tag, {{"keyIndexs", {0, 1}}}), nullptr) << tag;
        EXPECT_TRUE(call("get_debug_value_part_" + tag, {{"index", 0}}).is_array()) << tag;
        for (const char* command : {"get_debug_value_", "get_keystates_", "get_keyvalues_", "get_key_calibrate_status_",
                                    "get_hall_config_"}) {
            EXPECT_TRUE(call(command + tag).is_array()) << command << tag;
        }
        // Counted ahead of the clear and the reset, for the same reason as with the pads.
        const std::size_t arrivals_before = arrivals(tag + "-1");
        for (const char* command : {"clear_config_", "reset_device_"}) {
            EXPECT_EQ(call(command + tag), nullptr) << command << tag;
        }
        ASSERT_TRUE(reconnect_after_restart(tag, arrivals_before)) << tag;
        EXPECT_EQ(call("erase_firmware_" + tag), nullptr) << tag;
    }

    // The pad's boot loader takes an image, with its progress as events.
    EXPECT_EQ(call("connect_iap"), nullptr);
    // The answer is the length of the image, which the last progress event repeats.
    EXPECT_EQ(call("iap_start", {{"data", firmware_image()}}), 600);
    EXPECT_EQ(call("iap_flush"), nullptr);
    // back() on an empty list is undefined, so the test stops here when no event came.
    ASSERT_FALSE(run.events().empty());
    EXPECT_EQ(run.events().back(), json({{"event", "iap_process"}, {"payload", {600, 2}}}));

    EXPECT_EQ(call("get_theme"), "light");
    EXPECT_EQ(call("update_firmware_call"), nullptr);
    call("get_latest_version", json::object(), "network"); // no update server is reachable from here
    EXPECT_EQ(call("check_update", {{"version", json::array({kRelease})}}), true); // newer than 1.1.0
    EXPECT_EQ(call("open_update_url", {{"version", kRelease}, {"str", "A newer version is out"}}), nullptr);

    const json config = keyboard_config();
    // Built from a configuration alone, so the preset names the device but has null for its serial
    // number.
    const json preset = call("gen_preset_kb", {{"name", "preset-1"}, {"config", config}});
    EXPECT_EQ(preset["device"], json({{"device_name", "Tamsel"}, {"serial_number", nullptr}}));
    // The preset was made from this same configuration, so loading it has to give the
    // configuration back unchanged.
    EXPECT_EQ(call("load_preset_kb", {{"config", config}, {"preset", preset}}), config);
    // Must come before the load below, which reads the file written here.
    EXPECT_EQ(call("save_preset_to_file", {{"preset", preset}}), nullptr);
    EXPECT_EQ(call("load_preset_from_file"), preset);

    // A command added to the table without a call above fails here by name.
    for (const auto& command : command_table()) {
        EXPECT_TRUE(walked.contains(std::string(command.name))) << command.name << " was not walked";
    }
    EXPECT_EQ(run.finish(), 0);
}

// First gathers valid values from the running process, then spoils one argument at a time and
// compares the whole failure. At the end it checks that no refused request wrote to or read from a
// device, saved a file or left a device family unable to answer.
TEST_F(CommandWalk, EveryKindOfBadArgumentIsRefusedBeforeTheBody) {
    IpcRunProcess run(env("4k,3k,21se,kb,v3,iap"));
    // Valid values, so that each case is refused for the one argument it spoils.
    std::map<std::string, json> valid{{"keyIndexs", {0}}, {"index", 0}, {"data", firmware_image()}, {"text", "x"},
                                      {"name", "p"}, {"str", "q"}, {"version", kRelease}};
    for (const std::string tag : {"4k", "3k", "21se", "kb", "v3"}) {
        ASSERT_EQ(run.call("connect_" + tag)["ok"], true) << tag;
        valid["config-" + tag] = run.call("get_default_key_config_" + tag)["ok"];
        // These two have no light configuration to ask for.
        if (tag != "kb" && tag != "v3") {
            valid["light-" + tag] = run.call("get_default_light_config_" + tag)["ok"];
        }
    }
    ASSERT_EQ(run.call("connect_iap")["ok"], nullptr);
    valid["deviceInfo"] = run.call("device_list")["ok"][0];
    valid["preset"] = run.call("gen_preset_kb", {{"name", "p"}, {"config", valid["config-kb"]}})["ok"];
    // Counted after the setup, whose connects may themselves talk to the devices.
    const std::size_t traffic_before = device_traffic().size();

    // Each argument of each command that takes any, the value it is given when valid, and what its
    // reader expects.
    const struct {
        const char* command;
        // Rows of one command must stay in parameter order, since the bytes payload case takes the
        // first row as the first argument.
        const char* key;
        const char* value; // key of `valid`
        // The end of the failure for a wrong type, as the reader words it after "expected".
        const char* expected;
    } arguments[] = {
        {"check_raw_config_4k", "config", "text", "a string"},
        {"save_raw_config_4k", "config", "text", "a string"},
        {"check_raw_config_3k", "config", "text", "a string"},
        {"save_raw_config_3k", "config", "text", "a string"},
        {"check_raw_config_21se", "config", "text", "a string"},
        {"save_raw_config_21se", "config", "text", "a string"},
        {"check_raw_config_kb", "config", "text", "a string"},
        {"save_raw_config_kb", "config", "text", "a string"},
        {"check_raw_config_v3", "config", "text", "a string"},
        {"save_raw_config_v3", "config", "text", "a string"},
        {"set_key_config_4k", "config", "config-4k", "struct Key"},
        {"set_light_config_4k", "config", "light-4k", "struct Light"},
        {"set_key_config_3k", "config", "config-3k", "struct Key"},
        {"set_light_config_3k", "config", "light-3k", "struct Light"},
        {"set_key_config_21se", "config", "config-21se", "struct Key"},
        {"set_light_config_21se", "config", "light-21se", "struct Light"},
        {"set_key_config_kb", "config", "config-kb", "struct Device"},
        {"calibration_key_kb", "keyIndexs", "keyIndexs", "a sequence"},
        {"get_debug_value_part_kb", "index", "index", "u8"},
        {"set_key_config_v3", "config", "config-v3", "struct Device"},
        {"calibration_key_v3", "keyIndexs", "keyIndexs", "a sequence"},
        {"get_debug_value_part_v3", "index", "index", "u8"},
        {"iap_start", "data", "data", "a sequence"},
        {"connect_device", "deviceInfo", "deviceInfo", "struct DeviceInfoSerdi"},
        {"check_update", "version", "versions", "a sequence"},
        {"open_update_url", "version", "version", "struct Version"},
        {"open_update_url", "str", "str", "a string"},
        {"gen_preset_kb", "name", "name", "a string"},
        {"gen_preset_kb", "config", "config-kb", "struct Device"},
        {"load_preset_kb", "config", "config-kb", "struct Device"},
        {"load_preset_kb", "preset", "preset", "struct DevicePreset"},
        {"save_preset_to_file", "preset", "preset", "struct DevicePreset"},
    };
    // check_update takes its `version` as a list while open_update_url takes one release, so the
    // two rows need different values. The entry must exist before args_of runs, as at() throws for
    // a missing one.
    valid["versions"] = json::array({kRelease});
    // Collects the rows of one command into a full valid object: gen_preset_kb gets both name and
    // config, so that a case can spoil one and keep the other good.
    auto args_of = [&](const std::string& command) {
        json args = json::object();
        for (const auto& a : arguments) {
            if (a.command == command) {
                args[a.key] = valid.at(a.value);
            }
        }
        return args;
    };

    int sent = 0;
    // The line is put together as text, because some arguments nest too deeply to pass through a
    // json value.
    auto request_line = [&](const std::string& command, const std::string& args_text) {
        return R"({"id":"bad-)" + std::to_string(sent) + R"(","cmd":")" + command + R"(","args":)" + args_text + "}";
    };
    auto expect_refused = [&](const std::string& what, const std::string& command, const json& args_or_text,
                              const std::string& failure) {
        // A JSON string is taken as ready-made argument text, and anything else is dumped. A
        // caller therefore cannot pass a string as the arguments themselves.
        run.send_line(request_line(command, args_or_text.is_string() ? args_or_text.get<std::string>()
                                                                     : args_or_text.dump()));
        // Raised only here, after the line was built with the same number: the first request and
        // its answer are both bad-0.
        const json id = "bad-" + std::to_string(sent++);
        // Compares the whole answer, so an extra `ok` beside the failure would be noticed.
        EXPECT_EQ(run.answer(id), json({{"id", id}, {"err", failure}})) << what << " " << command;
    };

    std::set<std::string> commands;
    for (const auto& a : arguments) {
        commands.insert(a.command);
        json missing = args_of(a.command);
        missing.erase(a.key);
        expect_refused("missing key", a.command, missing,
                       args_failure(a.command, a.key,
                                    "command " + std::string(a.command) + " missing required key " + a.key));

        // A boolean fits none of the expected types, so one value serves all the rows.
        json wrong = args_of(a.command);
        wrong[a.key] = true;
        expect_refused("wrong type", a.command, wrong,
                       args_failure(a.command, a.key, std::string("invalid type: boolean `true`, expected ") + a.expected));

        // A body of raw bytes: the first argument of the command is the one found missing.
        const auto first = std::find_if(std::begin(arguments), std::end(arguments),
                                        [&](const auto& b) { return std::string(b.command) == a.command; });
        // Arguments that are an array stand for raw bytes. They are refused at the command's first
        // argument, so the row for config of gen_preset_kb expects a failure about name.
        expect_refused("bytes payload", a.command, json("[1,2,3]"),
                       args_failure(a.command, first->key,
                                    "command " + std::string(a.command) + " expected a value for key " + first->key +
                                        " but the IPC call used a bytes payload"));

        json deep = args_of(a.command);
        deep[a.key] = "@deep@";
        std::string deep_text = deep.dump();
        // The placeholder is 8 characters long with its quotes. Replacing the quotes too turns the
        // string into a nested array.
        deep_text.replace(deep_text.find("\"@deep@\""), 8, nested(100000));
        expect_refused("nested too deep", a.command, json(deep_text),
                       args_failure(a.command, a.key, "the value nests deeper than 128 levels"));
    }

    // Out of range, at the top and inside structures.
    const std::string u8_256 = "invalid value: integer `256`, expected u8";
    const struct {
        const char* command;
        const char* key;
        // A JSON pointer, empty for the argument itself. For keyIndexs, [0] with "/1" becomes [0,
        // 256], since writing one place past the end appends.
        const char* pointer; // where in the argument the value goes
        // Most values lie just outside their type, such as 65536 for a u16 that ends at 65535. The
        // 0 put into path fits a byte but is refused because the path may not contain a nul.
        json value;
        std::string reason;
    } out_of_range[] = {
        {"get_debug_value_part_kb", "index", "", 256, u8_256},
        {"get_debug_value_part_v3", "index", "", -1, "invalid value: integer `-1`, expected u8"},
        {"calibration_key_kb", "keyIndexs", "/1", 256, u8_256},
        {"iap_start", "data", "/599", 256, u8_256},
        {"set_key_config_kb", "config", "/hall_filter", 256, u8_256},
        {"set_light_config_4k", "config", "/led_colors/2/blue", 256, u8_256},
        {"connect_device", "deviceInfo", "/vendor_id", 65536, "invalid value: integer `65536`, expected u16"},
        {"connect_device", "deviceInfo", "/path/0", 0, "nul byte found in provided data at position: 0"},
        {"load_preset_kb", "preset", "/config/key_configs/5/dead_zone", 300,
         "invalid value: integer `300`, expected u8"},
    };
    for (const auto& c : out_of_range) {
        json args = args_of(c.command);
        // Changes one spot of a valid argument, so the rest of the structure cannot be the cause
        // of the refusal.
        args[c.key][json::json_pointer(c.pointer)] = c.value;
        expect_refused("out of range", c.command, args, args_failure(c.command, c.key, c.reason));
    }

    // Every command that takes arguments was tried, and nothing reached a device.
    for (const auto& command : command_table()) {
        // Commands without arguments have nothing to refuse and are left out. One with arguments
        // but no row above fails here.
        if (command.key_count > 0) {
            EXPECT_TRUE(commands.contains(std::string(command.name))) << command.name;
        }
    }
    // Each refusal was waited for, so a body that had run would have left its traffic in the trace
    // by now.
    EXPECT_EQ(device_traffic().size(), traffic_before);
    EXPECT_FALSE(fs::exists(dir / "preset.pcf")); // no refused save wrote anything

    // No slot was left locked: every family still answers.
    for (const std::string tag : {"4k", "3k", "21se", "kb", "v3"}) {
        // A success shows that the device is still connected and that its state can still be
        // reached after the refusals.
        EXPECT_TRUE(run.call("get_device_info_" + tag).contains("ok")) << tag;
    }
    EXPECT_TRUE(run.call("iap_flush").contains("ok")); // the boot loader's slot, with no upload started
    EXPECT_EQ(run.finish(), 0);
    // Read after finish(), when the process has ended and no further answer can arrive.
    EXPECT_EQ(run.unclaimed(), std::vector<json>{});
}

} // namespace
} // namespace brinvex_configurator::main
