/*
 * Runs the board commands of a 64-key keyboard and a 4-key pad against simulated devices, checking
 * both the JSON answers and the requests written on the wire. `Keyboard` and `V3` offer the same
 * member names, so one typed test body serves both families. After a connect has filled the slot,
 * a table of cases goes to `expect_commands`, which runs them in order on that one slot; what one
 * row leaves in the device is there for the next. The last two tests cover one family each: the
 * keyboard's older record form and the pad's cached record.
 */
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "brinvexv3/src/cbor.hpp"
#include "src/cmd/cmdkbd.hpp"
#include "src/cmd/cmdv3.hpp"
#include "src/cmd/shared_state.hpp"
#include "src/cmd/tests/cmd_fixture.hpp"
#include "tamsel/src/cbor.hpp"

namespace brinvex_configurator::cmd {
namespace {

using testing::Bytes;
using testing::CommandCase;
using testing::expect_commands;
using testing::Frame;
using testing::json_of;
using testing::WireTrace;

// What a family's simulated device is, and the family's command bodies as the dispatcher calls them.
struct Keyboard {
    using Module = cmdkbd::Family;
    static constexpr const char* tag = "kb";
    static constexpr const char* info = R"({"name":"Tamsel","version":"0.1.3"})";
    static constexpr std::size_t keys = 64;
    // The full debug read joins the records of its parts: `debug_parts` 8 times `part_records` 8
    // gives 64. The three numbers have to change together.
    static constexpr std::size_t debug_records = 64;
    static constexpr std::size_t part_records = 8;
    static constexpr std::uint8_t last_part = 7;  // of get_debug_value_part
    // Parts per reply series: Debug, GetHallConfig, DebugKeyState and CalibrateKeyStatus, DebugValue.
    static constexpr std::uint8_t debug_parts = 8, hall_parts = 8, state_parts = 2, value_parts = 3;
    // Key 3 is listed twice on purpose of the check: the expected request carries this same list,
    // so a command that sorted it or dropped duplicates would fail.
    static inline const std::vector<std::uint8_t> calibrated_keys{3, 3, 60};
    // Must lie outside the device's keys; with 64 keys numbered from 0, 70 does.
    static constexpr std::uint8_t missing_key = 70;
    static SlotKb& slot(SharedState& s) { return s.slot_kb; }
    // The payload expected in request 102. It is built with the family's own converters, so a
    // match shows that the command sends the right record, not that the encoding itself is right.
    static Bytes config_bytes(const Module::Config& c) {
        return tamsel::cbor::encode_device(tamsel::config::device_to_raw(c));
    }
    // From here on the command functions are bound to names shared with `V3`. A typed test
    // compiles for both families, so a command it uses must be bound in both structs, with
    // arguments that fit the same call.
    static constexpr auto connect = cmdkbd::connect_kb;
    static constexpr auto get_device_info = cmdkbd::get_device_info_kb;
    static constexpr auto get_device_status = cmdkbd::get_device_status_kb;
    static constexpr auto calibration_key = cmdkbd::calibration_key_kb;
    static constexpr auto clear_config = cmdkbd::clear_config_kb;
    static constexpr auto reset_device = cmdkbd::reset_device_kb;
    static constexpr auto get_debug_value_part = cmdkbd::get_debug_value_part_kb;
    static constexpr auto get_debug_value = cmdkbd::get_debug_value_kb;
    static constexpr auto get_hall_config = cmdkbd::get_hall_config_kb;
    static constexpr auto get_keystates = cmdkbd::get_keystates_kb;
    static constexpr auto get_keyvalues = cmdkbd::get_keyvalues_kb;
    static constexpr auto get_key_calibrate_status = cmdkbd::get_key_calibrate_status_kb;
    static constexpr auto erase_firmware = cmdkbd::erase_firmware_kb;
    static constexpr auto get_default_key_config = cmdkbd::get_default_key_config_kb;
    static constexpr auto get_key_config = cmdkbd::get_key_config_kb;
    static constexpr auto set_key_config = cmdkbd::set_key_config_kb;
    static constexpr auto save_key_config = cmdkbd::save_key_config_kb;
};

// The pad's reply series fit in one part, so the part read and the full debug read both give 7
// records, and part 1 is already beyond the end.
struct V3 {
    using Module = cmdv3::Family;
    static constexpr const char* tag = "v3";
    static constexpr const char* info = R"({"name":"BrinvexV3","version":"0.1.3"})";
    static constexpr std::size_t keys = 4;
    static constexpr std::size_t debug_records = 7;
    static constexpr std::size_t part_records = 7;
    static constexpr std::uint8_t last_part = 0;
    static constexpr std::uint8_t debug_parts = 1, hall_parts = 1, state_parts = 1, value_parts = 1;
    static inline const std::vector<std::uint8_t> calibrated_keys{1, 1, 3};
    // The first number past the pad's keys 0 to 3.
    static constexpr std::uint8_t missing_key = 4;
    static SlotV3& slot(SharedState& s) { return s.slot_v3; }
    static Bytes config_bytes(const Module::Config& c) {
        return brinvexv3::cbor::encode_device(brinvexv3::config::device_to_raw(c));
    }
    static constexpr auto connect = cmdv3::connect_v3;
    static constexpr auto get_device_info = cmdv3::get_device_info_v3;
    static constexpr auto get_device_status = cmdv3::get_device_status_v3;
    static constexpr auto calibration_key = cmdv3::calibration_key_v3;
    static constexpr auto clear_config = cmdv3::clear_config_v3;
    static constexpr auto reset_device = cmdv3::reset_device_v3;
    static constexpr auto get_debug_value_part = cmdv3::get_debug_value_part_v3;
    static constexpr auto get_debug_value = cmdv3::get_debug_value_v3;
    static constexpr auto get_hall_config = cmdv3::get_hall_config_v3;
    static constexpr auto get_keystates = cmdv3::get_keystates_v3;
    static constexpr auto get_keyvalues = cmdv3::get_keyvalues_v3;
    static constexpr auto get_key_calibrate_status = cmdv3::get_key_calibrate_status_v3;
    static constexpr auto erase_firmware = cmdv3::erase_firmware_v3;
    static constexpr auto get_default_key_config = cmdv3::get_default_key_config_v3;
    static constexpr auto get_key_config = cmdv3::get_key_config_v3;
    static constexpr auto set_key_config = cmdv3::set_key_config_v3;
    static constexpr auto save_key_config = cmdv3::save_key_config_v3;
};

// Requests id [0], [1], ... [parts - 1].
std::vector<Frame> parts(std::uint8_t id, std::uint8_t parts) {
    std::vector<Frame> frames;
    // `parts(51, 2)` gives the frames {51, [0]} and {51, [1]}, the order in which a multi-part
    // read must ask for them.
    for (std::uint8_t p = 0; p < parts; ++p) frames.push_back(Frame{id, {p}});
    return frames;
}

template <class F>
class BoardCommands : public testing::FamilyTest<F> {
protected:
    // Starts from the family's default so that untouched fields stay valid. The edits use key
    // indexes 0 to 3 alone, which the 4-key pad has too. The SOCD pairs also serve the keyboard
    // test below, where the older record drops them.
    static auto changed_config() {
        auto config = F::get_default_key_config();
        config.jitters_elimination_time = 42;
        config.keys[1].press_percentage = 33;
        config.socd_key_pairs = {{0, 2}, {1, 3}};
        return config;
    }
};

using BoardFamilies = ::testing::Types<Keyboard, V3>;
TYPED_TEST_SUITE(BoardCommands, BoardFamilies);

// A device is attached but no connect is made, so the answer has to come from the empty slot
// rather than from a failed transfer.
TYPED_TEST(BoardCommands, EmptySlotAnswersDeviceDisconnectedAndSendsNothing) {
    using F = TypeParam;
    hidsim::reset(F::tag);
    WireTrace wire;
    auto& slot = this->slot();
    const std::vector<std::pair<const char*, std::function<std::string()>>> commands = {
        {"get_device_info", [&] { return json_of(F::get_device_info(slot)); }},
        {"get_device_status", [&] { return json_of(F::get_device_status(slot)); }},
        {"calibration_key", [&] { return json_of(F::calibration_key(slot, {1})); }},
        {"clear_config", [&] { return json_of(F::clear_config(slot)); }},
        {"reset_device", [&] { return json_of(F::reset_device(slot)); }},
        {"get_debug_value_part", [&] { return json_of(F::get_debug_value_part(slot, 0)); }},
        {"get_debug_value", [&] { return json_of(F::get_debug_value(slot)); }},
        {"get_hall_config", [&] { return json_of(F::get_hall_config(slot)); }},
        {"get_keystates", [&] { return json_of(F::get_keystates(slot)); }},
        {"get_keyvalues", [&] { return json_of(F::get_keyvalues(slot)); }},
        {"get_key_calibrate_status", [&] { return json_of(F::get_key_calibrate_status(slot)); }},
        {"erase_firmware", [&] { return json_of(F::erase_firmware(slot)); }},
        {"get_key_config", [&] { return json_of(F::get_key_config(slot)); }},
        {"set_key_config", [&] { return json_of(F::set_key_config(slot, F::get_default_key_config())); }},
        {"save_key_config", [&] { return json_of(F::save_key_config(slot)); }},
    };
    for (const auto& [name, run] : commands) EXPECT_EQ(run(), R"({"type":"device_disconnected"})") << name;
    // Counts raw reports instead of requests, so even a stray acknowledgement would fail the test.
    EXPECT_EQ(wire.report_count(), 0u);
    // The default needs no device.
    EXPECT_EQ(brinvex::json::write(F::get_default_key_config()), brinvex::json::write(F::Module::default_config()));
}

// Each command's answer (exact, or the length of its list) and the requests it puts on the wire.
TYPED_TEST(BoardCommands, EachCommandSendsItsRequestsAndAnswers) {
    using F = TypeParam;
    // The connect's own traffic stays out of the comparison, because each case starts its own wire
    // trace later.
    this->connect(F::tag);
    auto& slot = this->slot();
    const auto config = this->changed_config();
    const auto part = F::last_part;
    // The row order matters: `get_key_config` expects the very configuration that the
    // `set_key_config` row before it sent. `clear_config` comes last, after the rows that depend
    // on that configuration.
    expect_commands({
        {"get_device_info", [&] { return json_of(F::get_device_info(slot)); }, F::info, {{8, {}}, {7, {}}}},
        {"get_device_status", [&] { return json_of(F::get_device_status(slot)); },
         R"({"key":true,"light":null,"hall":true,"enabled":true})", {{16, {}}}},
        {"calibration_key", [&] { return json_of(F::calibration_key(slot, F::calibrated_keys)); }, "null",
         {{9, F::calibrated_keys}}},
        {"calibration_key of no key", [&] { return json_of(F::calibration_key(slot, {})); }, "null", {{9, {}}}},
        {"get_debug_value_part", [&] { return json_of(F::get_debug_value_part(slot, part)); }, "", {{11, {part}}},
         F::part_records},
        {"get_debug_value", [&] { return json_of(F::get_debug_value(slot)); }, "", parts(11, F::debug_parts),
         F::debug_records},
        {"get_hall_config", [&] { return json_of(F::get_hall_config(slot)); }, "", parts(108, F::hall_parts), F::keys},
        {"get_keystates", [&] { return json_of(F::get_keystates(slot)); }, "", parts(51, F::state_parts), F::keys},
        {"get_keyvalues", [&] { return json_of(F::get_keyvalues(slot)); }, "", parts(50, F::value_parts), F::keys},
        {"get_key_calibrate_status", [&] { return json_of(F::get_key_calibrate_status(slot)); }, "",
         parts(52, F::state_parts), F::keys},
        {"set_key_config", [&] { return json_of(F::set_key_config(slot, config)); }, "null",
         {{102, F::config_bytes(config)}}},
        {"get_key_config", [&] { return json_of(F::get_key_config(slot)); }, brinvex::json::write(config), {{100, {}}}},
        {"save_key_config", [&] { return json_of(F::save_key_config(slot)); }, "null", {{104, {}}}},
        {"clear_config", [&] { return json_of(F::clear_config(slot)); }, "null", {{109, {}}, {106, {}}}},
    });
}

// A failing step answers the brinvex kind with the device error's text and sends nothing after it;
// the next command finds the same device object working.
TYPED_TEST(BoardCommands, AFailingRequestEndsTheCommandAndTheSlotStaysUsable) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    // The guard returned by `lock()` is a temporary that ends with this statement, which frees the
    // slot for the commands. Just the address is kept, to compare after each case.
    const auto* device = slot.lock().get();
    // Also the answer to the read of part `beyond`, where no fault is injected and the device
    // itself refuses.
    const std::string unexpected = R"({"type":"brinvex","data":"unexcepted_response, packet_id: 2"})";
    // Runs right before the row that names it and must be spent within that row, since the check
    // after each row expects a good `get_device_info`.
    const auto wrong_id = [] { hidsim::inject_fault(std::string(F::tag) + "-1", "wrong-id"); };
    const auto beyond = static_cast<std::uint8_t>(F::last_part + 1);
    // Calibration replaces the device error with its own text, so a wrong reply id and a key the
    // device lacks give the same answer.
    const std::string calibration_failed = R"({"type":"brinvex","data":"校准轴体出错"})";
    // The faulted debug and hall reads list part 0 alone: on the keyboard the other seven parts
    // must not be requested once the first has failed.
    expect_commands(
        {
            {"get_device_info", [&] { return json_of(F::get_device_info(slot)); }, unexpected, {{8, {}}}, 0, wrong_id},
            {"clear_config", [&] { return json_of(F::clear_config(slot)); }, unexpected, {{109, {}}}, 0, wrong_id},
            {"get_debug_value", [&] { return json_of(F::get_debug_value(slot)); }, unexpected, {{11, {0}}}, 0,
             wrong_id},
            {"get_hall_config", [&] { return json_of(F::get_hall_config(slot)); }, unexpected, {{108, {0}}}, 0,
             wrong_id},
            {"calibration_key", [&] { return json_of(F::calibration_key(slot, {0})); }, calibration_failed,
             {{9, {0}}}, 0, wrong_id},
            {"calibration_key of a key the device lacks",
             [&] { return json_of(F::calibration_key(slot, {F::missing_key})); }, calibration_failed,
             {{9, {F::missing_key}}}},
            {"get_debug_value_part beyond the parts", [&] { return json_of(F::get_debug_value_part(slot, beyond)); },
             unexpected, {{11, {beyond}}}},
            // The key-state read takes its reply whatever its id.
            {"get_keystates", [&] { return json_of(F::get_keystates(slot)); }, "", parts(51, F::state_parts), F::keys,
             wrong_id},
        },
        [&](const CommandCase&) {
            // An unchanged address shows that the failure did not replace the object. This hook
            // runs after the row's requests have been compared, so its extra request does not
            // disturb them.
            EXPECT_EQ(slot.lock().get(), device);
            EXPECT_EQ(json_of(F::get_device_info(slot)), F::info) << "the next command";
        });
}

// Erase and reset answer null and the device leaves the bus (for its boot loader, or to restart); the
// object stays in the slot until a connect replaces it. Erase is kept out of the tables above: the
// device leaves 50 ms after it, whatever its reply.
TYPED_TEST(BoardCommands, EraseAndResetLeaveTheObjectInTheSlot) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    // Made before the reset is sent, so that a quick departure and return both fall within the
    // watch.
    const hidsim::RestartWatch restart(std::string(F::tag) + "-1");
    EXPECT_EQ(json_of(F::reset_device(slot)), "null");
    ASSERT_TRUE(restart.back());
    // The device is back on the bus, but the slot still holds the object opened before the
    // restart. Its error is therefore of the brinvex kind, unlike the plain `device_disconnected`
    // type of an empty slot.
    EXPECT_EQ(json_of(F::get_device_info(slot)), R"({"type":"brinvex","data":"device_disconnected"})");
    // Replaces the stale object; without it the erase below would have no working connection.
    ASSERT_TRUE(F::connect(slot));
    // A reply other than Ok has its own text (the simulated device erases all the same).
    const bool refused = std::string(F::tag) == "kb";
    // The keyboard run covers the refused reply and the pad run the accepted one.
    if (refused) hidsim::inject_fault("kb-1", "wrong-id");
    EXPECT_EQ(json_of(F::erase_firmware(slot)), refused ? R"({"type":"brinvex","data":"数据交互时出错"})" : "null");
    // Waits for the product id to disappear. A key-state read sent earlier could still be
    // answered, as the device stays for a moment after the erase.
    ASSERT_TRUE(this->wait_for_product(F::Module::product_id, false));
    EXPECT_EQ(json_of(F::get_keystates(slot)), R"({"type":"brinvex","data":"device_disconnected"})");
    EXPECT_FALSE(slot.lock().empty());
}

using KeyboardCommands = BoardCommands<Keyboard>;

// A keyboard on firmware 0.1.2 keeps the older record, without SOCD pairs. The device object learns
// the version from get_device_info only: before it the current form goes out.
TEST_F(KeyboardCommands, TheOlderRecordFormFollowsTheVersionReadByDeviceInfo) {
    // The tag picks the simulated firmware version. The connect leaves the device object without
    // that version, which the first write below relies on.
    connect("kb@0.1.2");
    auto& slot = this->slot();
    const auto config = changed_config();

    ASSERT_EQ(json_of(cmdkbd::set_key_config_kb(slot, config)), "null");
    EXPECT_GT(hidsim::violation_count(), 0u) << "the current form, SOCD fields included, went out";
    // The violations were expected here, but `TearDown` fails a test that ends with some on
    // record.
    hidsim::clear_violations();

    ASSERT_EQ(json_of(cmdkbd::get_device_info_kb(slot)), R"({"name":"Tamsel","version":"0.1.2"})");
    // Started after the device-info call, so the single request expected below is the write alone.
    WireTrace wire;
    ASSERT_EQ(json_of(cmdkbd::set_key_config_kb(slot, config)), "null");
    const auto requests = wire.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data, tamsel::cbor::encode_device_old(tamsel::config::device_to_raw_old(config)));
    auto read = cmdkbd::get_key_config_kb(slot);
    ASSERT_TRUE(read) << json_of(read);
    EXPECT_TRUE(read->socd_key_pairs.empty());
    // Just the pairs are cleared, so the comparison also proves that the other edits, the
    // elimination time of 42 and the press percentage of 33, survive the older form.
    auto expected = config;
    expected.socd_key_pairs.clear();
    EXPECT_EQ(*read, expected);
}

using V3Commands = BoardCommands<V3>;

// The v3 pad's commands keep the device record in the device object: a read that does not decode
// leaves it, a write stores it before sending and keeps it when the send fails.
TEST_F(V3Commands, TheCachedRecordFollowsReadsAndWrites) {
    connect("v3");
    auto& slot = this->slot();
    ASSERT_TRUE(cmdv3::get_key_config_v3(slot));
    // Held as a copy, so a change to the record in the device object would show up in the
    // comparison after the failed read.
    const auto before = slot.lock()->key_config();
    ASSERT_TRUE(before);
    hidsim::inject_fault("v3-1", "bad-cbor");
    EXPECT_EQ(json_of(cmdv3::get_key_config_v3(slot)), R"({"type":"brinvex","data":"config_cbor_parse_failed"})");
    EXPECT_EQ(slot.lock()->key_config(), before);

    const auto config = changed_config();
    // Detaching makes the send fail while the slot keeps its object, whose cache can then be
    // inspected.
    ASSERT_TRUE(hidsim::detach("v3-1"));
    EXPECT_EQ(json_of(cmdv3::set_key_config_v3(slot, config)), R"({"type":"brinvex","data":"device_disconnected"})");
    // The cache now holds the new configuration although the device did not receive it.
    EXPECT_EQ(slot.lock()->key_config(), brinvexv3::config::device_to_raw(config));
}

}  // namespace
}  // namespace brinvex_configurator::cmd
