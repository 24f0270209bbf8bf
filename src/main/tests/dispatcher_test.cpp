/*
 * Runs a dispatcher over a small table of commands whose bodies are defined here, then checks the
 * real command table against a list written out by hand. A request goes out through the harness
 * and comes back as a success flag with JSON text, so the tests compare exact answers. The bodies
 * share two atomics: a run counter, which shows whether a refused request still reached a body,
 * and the id of the thread that last ran a window body. The fixture clears the counter before each
 * test, but leaves the thread id as it was.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "src/main/command_table.hpp"
#include "src/main/tests/dispatch_harness.hpp"

namespace brinvex_configurator::main {
namespace {

using testing::Answer;
using testing::DispatchHarness;

// Bodies of every shape, over the types the real bodies take.
std::atomic<int> bodies_run{0};
// Written by window_and_index alone, and atomic because its async row writes from a task while the
// test reads on its own thread. SetUp does not clear it, so a test must have the answer of a
// window command before it reads the id.
std::atomic<std::thread::id> body_thread;

// The parameter type sets the accepted range: 0 to 255 reach the body, while 256 and -1 are
// refused when the argument is read.
std::uint8_t echo_index(std::uint8_t index) {
    ++bodies_run;
    return index;
}

// Two parameters make the order of argument checks visible. The answer holds the size of the list,
// so name "n" with data [1, 2] gives "n:2".
std::string two_arguments(std::string name, std::vector<std::uint8_t> data) {
    ++bodies_run;
    return name + ":" + std::to_string(data.size());
}

// A body with no result still has to be answered; the JSON text is null.
void nothing() {
    ++bodies_run;
}

// Fails with an error that carries no data, so its JSON has a type and no data key.
cmd::Result<void> disconnected() {
    ++bodies_run;
    return brinvex::make_unexpected(cmd::Error::device_disconnected());
}

// One body covers both sides of a result with a value: any fail other than 0 gives an error with
// data, and 0 gives a list.
cmd::Result<std::vector<std::string>> io_failure(std::uint8_t fail) {
    ++bodies_run;
    if (fail != 0) {
        return brinvex::make_unexpected(cmd::Error(cmd::Error::Io{"disk full"}));
    }
    return std::vector<std::string>{"a", "b"};
}

// Takes the calling window first, as a body with shared state does.
std::string window_and_index(platform::Window& window, std::uint8_t index) {
    ++bodies_run;
    // Stored before the return, so a test that holds the answer reads the id of the thread that
    // produced it.
    body_thread = std::this_thread::get_id();
    return window.label() + std::to_string(index);
}

// Leaves by an exception and never counts itself in bodies_run; the death test judges it by the
// output of the child process.
int throws() {
    throw std::runtime_error("broken invariant");
}

// The texts after the run mode are the argument keys in parameter order. A window parameter gets
// no key, since the dispatcher supplies it. window_and_index stands here twice, so that a
// difference between window_sync and window_async can come from the run mode alone. The harness
// takes a span of this table, which therefore has to outlive it.
constexpr Command kTestTable[] = {
    row<&echo_index>("echo_index", Run::sync, "index"),
    row<&two_arguments>("two_arguments", Run::sync, "name", "data"),
    row<&nothing>("nothing", Run::sync),
    row<&disconnected>("disconnected", Run::sync),
    row<&io_failure>("io_failure", Run::sync, "fail"),
    row<&window_and_index>("window_sync", Run::sync, "index"),
    row<&window_and_index>("window_async", Run::async, "index"),
    row<&throws>("throws", Run::sync),
};

// Each test gets its own harness, and destroying it joins the workers, so no task of one test can
// still count a body after the next test has cleared the counter.
class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { bodies_run = 0; }
    DispatchHarness harness{kTestTable};
};

// The near misses differ in case, by a space at either end, or by one character less or more.
// Their arguments are valid for echo_index, so the name alone decides. The last call shows that
// the same arguments do work under the right name.
TEST_F(DispatcherTest, MatchesNamesExactly) {
    for (const char* name : {"Echo_index", "echo_index ", " echo_index", "echo_inde", "echo_indexx", "ECHO_INDEX", ""}) {
        // The harness leaves a request that was not taken unanswered, so the flag is checked here
        // and not an answer.
        EXPECT_FALSE(harness.send(name, {{"index", 1}}).taken) << '"' << name << '"';
    }
    EXPECT_EQ(bodies_run, 0);
    EXPECT_EQ(harness.call("echo_index", {{"index", 1}}), (Answer{true, "1"}));
}

// The cases reach the argument reader by three ways: a plain sync body, a body with a supplied
// window, and a task. The answer has to be a failure naming the argument and the command.
TEST_F(DispatcherTest, RefusesBadArgumentsBeforeTheBodyRuns) {
    struct Case {
        const char* what;
        const char* command;
        nlohmann::json args;
        // Plain text, turned into a JSON string when compared, so that the quotes in a text such
        // as string "7" are escaped as in the answer.
        const char* failure;
    };
    // Where both arguments are bad, nlohmann's object would yield data before name, so a failure
    // about name shows that checks follow the parameters. 1.0 is refused although it is whole,
    // because its JSON type is floating point.
    const Case cases[] = {
        {"missing key", "echo_index", nlohmann::json::object(),
         "invalid args `index` for command `echo_index`: command echo_index missing required key index"},
        {"wrong type", "echo_index", {{"index", "7"}},
         "invalid args `index` for command `echo_index`: invalid type: string \"7\", expected u8"},
        {"whole float", "echo_index", {{"index", 1.0}},
         "invalid args `index` for command `echo_index`: invalid type: floating point `1.0`, expected u8"},
        {"out of range", "echo_index", {{"index", 256}},
         "invalid args `index` for command `echo_index`: invalid value: integer `256`, expected u8"},
        {"negative", "echo_index", {{"index", -1}},
         "invalid args `index` for command `echo_index`: invalid value: integer `-1`, expected u8"},
        {"bytes payload", "echo_index", nlohmann::json::array({1, 2, 3}),
         "invalid args `index` for command `echo_index`: command echo_index expected a value for key index but the "
         "IPC call used a bytes payload"},
        {"first bad argument in parameter order", "two_arguments", {{"data", "x"}, {"name", 5}},
         "invalid args `name` for command `two_arguments`: invalid type: integer `5`, expected a string"},
        {"second argument missing", "two_arguments", {{"name", "n"}},
         "invalid args `data` for command `two_arguments`: command two_arguments missing required key data"},
        {"a byte list holding 256", "two_arguments", {{"name", "n"}, {"data", {0, 256}}},
         "invalid args `data` for command `two_arguments`: invalid value: integer `256`, expected u8"},
        {"after the supplied window", "window_sync", {{"window", "w"}},
         "invalid args `index` for command `window_sync`: command window_sync missing required key index"},
        {"from the task", "window_async", {{"index", 300}},
         "invalid args `index` for command `window_async`: invalid value: integer `300`, expected u8"},
    };
    for (const auto& c : cases) {
        const auto answer = harness.call(c.command, c.args);
        EXPECT_EQ(answer, (Answer{false, nlohmann::json(c.failure).dump()})) << c.what;
    }
    // call has waited for each answer, the task's included, so the counter has settled by now.
    EXPECT_EQ(bodies_run, 0);
}

// Arguments the shell could not read whole: a known command answers with the shell's failure and
// runs nothing; a name that is no command is still not taken, to be answered as not found.
TEST_F(DispatcherTest, ArgumentsThatCouldNotBeReadAreRefusedOnlyByAKnownCommand) {
    // The text names a command `x` that is never sent, so an equal answer proves that it is passed
    // on as it came and not built anew.
    const std::string refusal = "invalid args `index` for command `x`: the value nests deeper than 128 levels";
    for (const char* name : {"echo_indexx", "no_such_command"}) {
        EXPECT_FALSE(harness.send(name, {{"index", 1}}, refusal).taken) << name;
    }
    // One command for each way of running: in place, on the delivering thread, and as a task. The
    // arguments themselves are valid, so the refusal alone stops the body.
    for (const char* name : {"echo_index", "window_sync", "window_async"}) {
        EXPECT_EQ(harness.send(name, {{"index", 1}}, refusal).get(), (Answer{false, nlohmann::json(refusal).dump()}))
            << name;
    }
    EXPECT_EQ(bodies_run, 0);
}

TEST_F(DispatcherTest, AnswersEachResultForm) {
    const struct {
        const char* command;
        // nlohmann reads a brace list as an object when each element is a pair led by a string,
        // and otherwise as an array: {{"index", 3}} is an object, {1, 2} an array.
        nlohmann::json args;
        Answer answer;
    } cases[] = {
        {"echo_index", {{"index", 255}, {"extra", {1}}}, {true, "255"}},
        {"two_arguments", {{"name", "n"}, {"data", {1, 2}}}, {true, R"("n:2")"}},
        {"nothing", nlohmann::json::object(), {true, "null"}},
        {"nothing", {{"ignored", 1}}, {true, "null"}},
        // A command that takes no arguments has nothing to find in a body that is no object.
        {"nothing", nlohmann::json::array({1}), {true, "null"}},
        {"disconnected", nlohmann::json::object(), {false, R"({"type":"device_disconnected"})"}},
        {"io_failure", {{"fail", 1}}, {false, R"({"type":"io","data":"disk full"})"}},
        {"io_failure", {{"fail", 0}}, {true, R"(["a","b"])"}},
        {"window_sync", {{"index", 3}}, {true, R"("main3")"}},
        {"window_async", {{"index", 4}}, {true, R"("main4")"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(harness.call(c.command, c.args), c.answer) << c.command << ' ' << c.args.dump();
    }
}

TEST_F(DispatcherTest, AnswersWhatNeedsNoWaitingInPlaceAndTheRestWhereItBelongs) {
    // answered() looks without waiting, so a true here means that the answer came before send
    // returned.
    const auto pure = harness.send("echo_index", {{"index", 1}});
    EXPECT_TRUE(pure.in_place);
    EXPECT_TRUE(pure.answered());

    // A body given shared state may wait for it: it runs on the delivering thread.
    const auto with_state = harness.send("window_sync", {{"index", 1}});
    // The dispatcher declined the request in place, and the harness then passed it to invoke on
    // this same thread.
    EXPECT_FALSE(with_state.in_place);
    EXPECT_TRUE(with_state.answered());
    EXPECT_EQ(body_thread, std::this_thread::get_id());

    // A task is started on the receiving thread and answers from its own.
    const auto task = harness.send("window_async", {{"index", 1}});
    // Taken in place means only that the task was started. Whether it has answered yet is a race,
    // so that is not checked.
    EXPECT_TRUE(task.in_place);
    // This wait must come before body_thread is read, or the id could still be the one that
    // window_sync left, which is the test's own thread.
    EXPECT_EQ(task.get(), (Answer{true, R"("main1")"}));
    EXPECT_NE(body_thread, std::this_thread::get_id());
}

// Sends all requests before waiting for any, so that tasks can overlap. The answers differ from
// one another, so one delivered to the wrong request would show. The harness answers through a
// promise, which throws if it is set a second time.
TEST_F(DispatcherTest, AnswersEveryRequestOnceWhenManyRunAtOnce) {
    std::vector<testing::Sent> sent;
    for (int i = 0; i < 200; ++i) {
        // With 200 requests i % 256 is i itself; the remainder keeps the index within a u8 should
        // the count grow.
        sent.push_back(harness.send("window_async", {{"index", i % 256}}));
    }
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(sent[static_cast<std::size_t>(i)].get(), (Answer{true, "\"main" + std::to_string(i) + "\""}));
    }
}

TEST(DispatcherDeathTest, ABodyThatThrowsEndsTheProgramUnanswered) {
    // The threadsafe style runs the test binary anew for the child instead of continuing from a
    // fork, which suits a harness with worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The harness is built inside the statement, so its threads belong to the child. EXPECT_DEATH
    // fails on exit status 0, so a program that survives the throw fails the test, and the printed
    // line tells whether it had also answered.
    EXPECT_DEATH(
        {
            DispatchHarness harness{kTestTable};
            const auto sent = harness.send("throws");
            // Reached only if the program went on: the request must stay unanswered.
            std::fprintf(stderr, "answered: %d\n", sent.answered() ? 1 : 0);
            std::exit(0);
        },
        "broken invariant");
}

// Every command of the interface and how it runs, as the interface knows them.
constexpr const char* kInterfaceCommands = R"(
connect_4k sync
get_device_info_4k sync
get_device_status_4k sync
get_firmware_4k_version sync
get_key_config_4k sync
set_key_config_4k sync
save_key_config_4k sync
get_default_key_config_4k sync
get_light_config_4k sync
set_light_config_4k sync
save_light_config_4k sync
get_default_light_config_4k sync
get_raw_config_4k sync
check_raw_config_4k sync
save_raw_config_4k sync
calibration_key_4k sync
reset_middle_point_4k sync
get_debug_value_4k async
clear_config_4k sync
reset_device_4k sync
erase_firmware_4k sync
connect_3k sync
get_device_info_3k sync
get_device_status_3k sync
get_firmware_3k_version sync
get_key_config_3k sync
set_key_config_3k sync
save_key_config_3k sync
get_default_key_config_3k sync
get_light_config_3k sync
set_light_config_3k sync
save_light_config_3k sync
get_default_light_config_3k sync
get_raw_config_3k sync
check_raw_config_3k sync
save_raw_config_3k sync
calibration_key_3k sync
reset_middle_point_3k sync
get_debug_value_3k async
clear_config_3k sync
reset_device_3k sync
erase_firmware_3k sync
connect_21se sync
get_device_info_21se sync
get_device_status_21se sync
get_firmware_21se_version sync
get_key_config_21se sync
set_key_config_21se sync
save_key_config_21se sync
get_default_key_config_21se sync
get_light_config_21se sync
set_light_config_21se sync
save_light_config_21se sync
get_default_light_config_21se sync
get_raw_config_21se sync
check_raw_config_21se sync
save_raw_config_21se sync
calibration_key_21se sync
reset_middle_point_21se sync
get_debug_value_21se async
clear_config_21se sync
reset_device_21se sync
erase_firmware_21se sync
connect_kb sync
get_device_info_kb sync
get_device_status_kb sync
get_firmware_kb_version sync
get_key_config_kb async
set_key_config_kb sync
save_key_config_kb sync
get_default_key_config_kb sync
get_raw_config_kb sync
check_raw_config_kb sync
save_raw_config_kb sync
calibration_key_kb sync
get_debug_value_kb async
get_debug_value_part_kb async
get_keystates_kb async
get_keyvalues_kb async
get_key_calibrate_status_kb async
get_hall_config_kb async
clear_config_kb sync
reset_device_kb sync
erase_firmware_kb sync
connect_v3 sync
get_device_info_v3 sync
get_device_status_v3 sync
get_firmware_v3_version sync
get_key_config_v3 async
set_key_config_v3 sync
save_key_config_v3 sync
get_default_key_config_v3 sync
get_raw_config_v3 sync
check_raw_config_v3 sync
save_raw_config_v3 sync
calibration_key_v3 sync
get_debug_value_v3 async
get_debug_value_part_v3 async
get_keystates_v3 async
get_keyvalues_v3 async
get_key_calibrate_status_v3 async
get_hall_config_v3 async
clear_config_v3 sync
reset_device_v3 sync
erase_firmware_v3 sync
connect_iap sync
iap_start sync
iap_flush sync
device_list async
refresh_devices async
connect_device sync
update_firmware_call sync
get_theme async
get_latest_version async
check_update async
open_update_url async
gen_preset_kb sync
load_preset_kb sync
load_preset_from_file async
save_preset_to_file async
)";

TEST(CommandTable, HoldsTheInterfacesCommandsAndRunsThemAsItExpects) {
    std::map<std::string, main::Run> expected;
    std::istringstream lines(kInterfaceCommands);
    // Extraction skips white space, so the newline that opens the raw string does no harm, and the
    // loop ends when no full pair is left.
    for (std::string name, run; lines >> name >> run;) {
        expected.emplace(name, run == "async" ? main::Run::async : main::Run::sync);
    }
    // emplace drops a repeated name, so the count catches a name listed twice or lost before the
    // tables are compared. It has to change along with the list.
    ASSERT_EQ(expected.size(), 120U);
    std::map<std::string, main::Run> table;
    for (const auto& command : command_table()) {
        table.emplace(command.name, command.run);
    }
    // Comparing whole maps finds a missing command, an extra one and a wrong run mode alike.
    EXPECT_EQ(table, expected);
}

// The map in the test above would swallow a repeated name, so repeats are looked for here: insert
// reports false for a name already held.
TEST(CommandTable, NamesEachCommandOnce) {
    std::set<std::string_view> names;
    for (const auto& command : command_table()) {
        EXPECT_TRUE(names.insert(command.name).second) << command.name;
    }
}

TEST(CommandTable, AnswersTheFirmwareListsWithoutADevice) {
    DispatchHarness harness{command_table()};
    const struct {
        const char* command;
        const char* answer;
    } cases[] = {
        {"get_firmware_4k_version", R"(["0.1.1"])"},
        {"get_firmware_3k_version", R"(["0.1.1"])"},
        {"get_firmware_21se_version", R"(["0.1.2"])"},
        {"get_firmware_kb_version", R"(["0.1.3","0.1.2"])"},
        {"get_firmware_v3_version", R"(["0.1.3"])"},
    };
    for (const auto& c : cases) {
        // These commands also answer with empty arguments, so `app` is a key they do not need and
        // must not fail on.
        const auto sent = harness.send(c.command, {{"app", 1}});
        EXPECT_TRUE(sent.in_place) << c.command;
        EXPECT_EQ(sent.get(), (Answer{true, c.answer})) << c.command;
    }
}

} // namespace
} // namespace brinvex_configurator::main
