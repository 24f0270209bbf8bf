/*
 * Runs one set of tests on three pad families through a GoogleTest typed suite. FourKey, SeV2 and
 * SeV21 give a family's commands and expected values the same member names, so a test body written
 * against F compiles for each of them. The fixture connects a simulated pad into the family's
 * slot, the test calls the command bodies on that slot, and the JSON answers, the frames seen by
 * WireTrace and the object's cached records are compared. Within a test the order matters, because
 * the simulated pad and the cache keep what earlier commands wrote.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/packet.hpp"
#include "src/cmd/cmd21se.hpp"
#include "src/cmd/cmd3k.hpp"
#include "src/cmd/cmd4k.hpp"
#include "src/cmd/shared_state.hpp"
#include "src/cmd/tests/cmd_fixture.hpp"

namespace brinvex_configurator::cmd {
namespace {

using testing::Bytes;
using testing::CommandCase;
using testing::expect_commands;
using testing::Frame;
using testing::json_of;
using testing::WireTrace;

// What a family's simulated pad is, and the family's command bodies as the dispatcher calls them.
struct FourKey {
    using Module = cmd4k::Family;
    // Names the simulated device for hidsim::reset. With "-1" added it names the attached pad, as
    // in "4k-1", for faults and detaching.
    static constexpr const char* tag = "4k";
    static constexpr const char* info = R"({"name":"Brinvex","version":"0.1.1"})";
    // Tells config_frame whether the family's configuration frames are filled up with zeros.
    static constexpr bool padded = false;
    // The jitters_elimination_time expected in the default key configuration: 120 here and for
    // SeV21, 15 for SeV2.
    static constexpr int default_jitter = 120;
    // Returns a reference into the state, so the state must outlive its use; the test and the
    // commands then lock the same slot.
    static Slot4k& slot(SharedState& s) { return s.slot4k; }
    // From here on the members are compile-time function pointers. They drop the family suffix, so
    // F::clear_config(slot) reaches cmd4k::clear_config_4k here and the matching function in the
    // other two structs.
    static constexpr auto connect = cmd4k::connect_4k;
    static constexpr auto get_device_info = cmd4k::get_device_info_4k;
    static constexpr auto get_device_status = cmd4k::get_device_status_4k;
    static constexpr auto calibration_key = cmd4k::calibration_key_4k;
    static constexpr auto reset_middle_point = cmd4k::reset_middle_point_4k;
    static constexpr auto clear_config = cmd4k::clear_config_4k;
    static constexpr auto reset_device = cmd4k::reset_device_4k;
    static constexpr auto erase_firmware = cmd4k::erase_firmware_4k;
    static constexpr auto get_default_key_config = cmd4k::get_default_key_config_4k;
    static constexpr auto get_default_light_config = cmd4k::get_default_light_config_4k;
    static constexpr auto get_key_config = cmd4k::get_key_config_4k;
    static constexpr auto get_light_config = cmd4k::get_light_config_4k;
    static constexpr auto set_key_config = cmd4k::set_key_config_4k;
    static constexpr auto set_light_config = cmd4k::set_light_config_4k;
    static constexpr auto save_key_config = cmd4k::save_key_config_4k;
    static constexpr auto save_light_config = cmd4k::save_light_config_4k;
    static constexpr auto get_debug_value = cmd4k::get_debug_value_4k;
    // Four key records.
    static bool live_shape(const nlohmann::ordered_json& j) {
        // The size is tested before j[0] is read, and && stops at the first false, so a short
        // array is never indexed.
        return j.is_array() && j.size() == 4 && j[0].contains("adc_value");
    }
};

// Must offer the same member names as FourKey, since the typed tests use them without knowing the
// family.
struct SeV2 {
    using Module = cmd3k::Family;
    static constexpr const char* tag = "3k";
    static constexpr const char* info = R"({"name":"Brinvex SE v2","version":"0.1.1"})";
    static constexpr bool padded = true;
    static constexpr int default_jitter = 15;
    static Slot3k& slot(SharedState& s) { return s.slot3k; }
    static constexpr auto connect = cmd3k::connect_3k;
    static constexpr auto get_device_info = cmd3k::get_device_info_3k;
    static constexpr auto get_device_status = cmd3k::get_device_status_3k;
    static constexpr auto calibration_key = cmd3k::calibration_key_3k;
    static constexpr auto reset_middle_point = cmd3k::reset_middle_point_3k;
    static constexpr auto clear_config = cmd3k::clear_config_3k;
    static constexpr auto reset_device = cmd3k::reset_device_3k;
    static constexpr auto erase_firmware = cmd3k::erase_firmware_3k;
    static constexpr auto get_default_key_config = cmd3k::get_default_key_config_3k;
    static constexpr auto get_default_light_config = cmd3k::get_default_light_config_3k;
    static constexpr auto get_key_config = cmd3k::get_key_config_3k;
    static constexpr auto get_light_config = cmd3k::get_light_config_3k;
    static constexpr auto set_key_config = cmd3k::set_key_config_3k;
    static constexpr auto set_light_config = cmd3k::set_light_config_3k;
    static constexpr auto save_key_config = cmd3k::save_key_config_3k;
    static constexpr auto save_light_config = cmd3k::save_light_config_3k;
    static constexpr auto get_debug_value = cmd3k::get_debug_value_3k;
    // Three key records and the side button's state.
    static bool live_shape(const nlohmann::ordered_json& j) {
        // The last condition checks the order of the fields in the text. It needs ordered_json,
        // which keeps the order parsed; the plain json type sorts its keys and would put "btn"
        // before "key" whatever the text said.
        return j.is_object() && j.size() == 2 && j["key"].size() == 3 && j["btn"].is_number_unsigned() &&
               j.begin().key() == "key";
    }
};

struct SeV21 {
    using Module = cmd21se::Family;
    static constexpr const char* tag = "21se";
    static constexpr const char* info = R"({"name":"Brinvex SE v2.1","version":"0.1.2"})";
    static constexpr bool padded = true;
    static constexpr int default_jitter = 120;
    static Slot21se& slot(SharedState& s) { return s.slot21se; }
    static constexpr auto connect = cmd21se::connect_21se;
    static constexpr auto get_device_info = cmd21se::get_device_info_21se;
    static constexpr auto get_device_status = cmd21se::get_device_status_21se;
    static constexpr auto calibration_key = cmd21se::calibration_key_21se;
    static constexpr auto reset_middle_point = cmd21se::reset_middle_point_21se;
    static constexpr auto clear_config = cmd21se::clear_config_21se;
    static constexpr auto reset_device = cmd21se::reset_device_21se;
    static constexpr auto erase_firmware = cmd21se::erase_firmware_21se;
    static constexpr auto get_default_key_config = cmd21se::get_default_key_config_21se;
    static constexpr auto get_default_light_config = cmd21se::get_default_light_config_21se;
    static constexpr auto get_key_config = cmd21se::get_key_config_21se;
    static constexpr auto get_light_config = cmd21se::get_light_config_21se;
    static constexpr auto set_key_config = cmd21se::set_key_config_21se;
    static constexpr auto set_light_config = cmd21se::set_light_config_21se;
    static constexpr auto save_key_config = cmd21se::save_key_config_21se;
    static constexpr auto save_light_config = cmd21se::save_light_config_21se;
    static constexpr auto get_debug_value = cmd21se::get_debug_value_21se;
    // Three key records and the three plain keys' states.
    static bool live_shape(const nlohmann::ordered_json& j) {
        // As for SeV2, the order of the fields is part of the check: "keys" has to come before
        // "btns".
        return j.is_object() && j.size() == 2 && j["keys"].size() == 3 && j["btns"].size() == 3 &&
               j.begin().key() == "keys";
    }
};

template <class F>
class PadCommands : public testing::FamilyTest<F> {
protected:
    // A key and a light configuration unlike the defaults.
    static auto changed_key() {
        // Starting from the defaults keeps the other fields at valid values. 42 differs from the
        // default jitter of all three families (120, 15 and 120), and negating the filter flag
        // differs from the default whichever it is.
        auto key = F::get_default_key_config();
        key.jitters_elimination_time = 42;
        key.kalman_filter = !key.kalman_filter;
        return key;
    }
    static auto changed_light() {
        // 77 is chosen against the default brightness of 50, so reading back the defaults by
        // mistake cannot pass for the written record.
        auto light = F::get_default_light_config();
        light.max_brightness = 77;
        light.sleep_time = 300;
        light.led_colors[0] = brinvex::Rgb{1, 2, 3};
        return light;
    }
    // The SetKeyConfig or SetLightConfig frame of a record: its CBOR, in the SE pads' padded frame.
    template <class Record>
    static Frame config_frame(std::uint8_t id, const Record& record) {
        // For a padded family, CBOR shorter than kPaddedDataSize is extended with zeros to exactly
        // that size; data already that long is left alone and never cut. A family that is not
        // padded sends the bare CBOR.
        auto data = brinvex::cbor::encode(record);
        if (F::padded && data.size() < brinvex::kPaddedDataSize) data.resize(brinvex::kPaddedDataSize, 0);
        return Frame{id, Bytes(data.begin(), data.end())};
    }
};

using PadFamilies = ::testing::Types<FourKey, SeV2, SeV21>;
// Instantiates each TYPED_TEST below once per listed type. A further family needs a struct with
// the members used here and a place in this list.
TYPED_TEST_SUITE(PadCommands, PadFamilies);

TYPED_TEST(PadCommands, EmptySlotAnswersDeviceDisconnectedAndSendsNothing) {
    using F = TypeParam;
    // The pad is on the bus but never connected, so the answers below come from the empty slot and
    // not from a missing device.
    hidsim::reset(F::tag);
    WireTrace wire;
    auto& slot = this->slot();
    // The commands return different result types, so each is wrapped in a function giving JSON
    // text. Nothing runs until the loop below, when the trace is already watching.
    const std::vector<std::pair<const char*, std::function<std::string()>>> commands = {
        {"get_device_info", [&] { return json_of(F::get_device_info(slot)); }},
        {"get_device_status", [&] { return json_of(F::get_device_status(slot)); }},
        {"calibration_key", [&] { return json_of(F::calibration_key(slot)); }},
        {"reset_middle_point", [&] { return json_of(F::reset_middle_point(slot)); }},
        {"clear_config", [&] { return json_of(F::clear_config(slot)); }},
        {"reset_device", [&] { return json_of(F::reset_device(slot)); }},
        {"erase_firmware", [&] { return json_of(F::erase_firmware(slot)); }},
        {"get_key_config", [&] { return json_of(F::get_key_config(slot)); }},
        {"get_light_config", [&] { return json_of(F::get_light_config(slot)); }},
        {"set_key_config", [&] { return json_of(F::set_key_config(slot, F::get_default_key_config())); }},
        {"set_light_config", [&] { return json_of(F::set_light_config(slot, F::get_default_light_config())); }},
        {"save_key_config", [&] { return json_of(F::save_key_config(slot)); }},
        {"save_light_config", [&] { return json_of(F::save_light_config(slot)); }},
        {"get_debug_value", [&] { return json_of(F::get_debug_value(slot)); }},
    };
    for (const auto& [name, run] : commands) EXPECT_EQ(run(), R"({"type":"device_disconnected"})") << name;
    // Counts reports and not just requests, so a stray acknowledgement would fail the check too.
    EXPECT_EQ(wire.report_count(), 0u);
    // None of the commands may connect by itself, even with a matching pad in reach.
    EXPECT_TRUE(slot.lock().empty());
}

TYPED_TEST(PadCommands, DefaultsNeedNoDevice) {
    using F = TypeParam;
    // With an empty bus, and no slot passed to the two calls, the defaults can only come from the
    // program itself.
    hidsim::reset("");
    // Going through the JSON text checks the field names along with the values.
    const auto key = nlohmann::json::parse(brinvex::json::write(F::get_default_key_config()));
    EXPECT_EQ(key["jitters_elimination_time"], F::default_jitter);
    const auto light = nlohmann::json::parse(brinvex::json::write(F::get_default_light_config()));
    EXPECT_EQ(light["max_brightness"], 50);
}

// Each command's answer and the requests it puts on the wire, in order (acknowledgements aside).
TYPED_TEST(PadCommands, EachCommandSendsItsRequestsAndAnswers) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    // Kept in variables because the same record is sent, used to build the expected frame, and
    // compared again when it is read back.
    const auto key = this->changed_key();
    const auto light = this->changed_light();
    // The rows depend on their order. Request 102 stores the changed key record with a jitter of
    // 42, and request 100 must then return it; after clear_config the last row expects the default
    // again, 120 for the 4-key pad. A command without a value answers "null". Reading the device
    // info takes two requests, 8 and then 7, and clearing takes three: 109, 106 and 107.
    expect_commands({
        {"get_device_info", [&] { return json_of(F::get_device_info(slot)); }, F::info, {{8, {}}, {7, {}}}},
        {"get_device_status", [&] { return json_of(F::get_device_status(slot)); },
         R"({"key":true,"light":true,"hall":true,"enabled":true})", {{16, {}}}},
        {"calibration_key", [&] { return json_of(F::calibration_key(slot)); }, "null", {{9, {}}}},
        {"reset_middle_point", [&] { return json_of(F::reset_middle_point(slot)); }, "null", {{13, {}}}},
        {"set_key_config", [&] { return json_of(F::set_key_config(slot, key)); }, "null",
         {this->config_frame(102, F::Module::key_to_raw(key))}},
        {"set_light_config", [&] { return json_of(F::set_light_config(slot, light)); }, "null",
         {this->config_frame(103, F::Module::light_to_raw(light))}},
        {"get_key_config", [&] { return json_of(F::get_key_config(slot)); }, brinvex::json::write(key), {{100, {}}}},
        {"get_light_config", [&] { return json_of(F::get_light_config(slot)); }, brinvex::json::write(light),
         {{101, {}}}},
        {"save_key_config", [&] { return json_of(F::save_key_config(slot)); }, "null", {{104, {}}}},
        {"save_light_config", [&] { return json_of(F::save_light_config(slot)); }, "null", {{105, {}}}},
        {"clear_config", [&] { return json_of(F::clear_config(slot)); }, "null", {{109, {}}, {106, {}}, {107, {}}}},
        {"get_key_config after clear", [&] { return json_of(F::get_key_config(slot)); },
         brinvex::json::write(F::get_default_key_config()), {{100, {}}}},
    });
}

TYPED_TEST(PadCommands, LiveValuesHaveTheFamilysShapeAndTakeOneDebugRequest) {
    using F = TypeParam;
    this->connect(F::tag);
    // Created after the connect, so the connect's own traffic is not counted in the single request
    // expected below.
    WireTrace wire;
    const auto live = F::get_debug_value(this->slot());
    // Has to end the test on an error, because *live below requires a value.
    ASSERT_TRUE(live) << brinvex::json::write(live.error());
    const auto text = brinvex::json::write(*live);
    EXPECT_TRUE(F::live_shape(nlohmann::ordered_json::parse(text))) << text;
    EXPECT_EQ(wire.requests(), (std::vector<Frame>{{11, {}}}));
}

// A failing step answers the brinvex kind with the device error's text, sends nothing after it, and
// the next command finds the same device object working.
TYPED_TEST(PadCommands, AFailingRequestEndsTheCommandAndTheSlotStaysUsable) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    // Remembered as an address so that each row can show that the failure did not replace the
    // object.
    const auto* device = slot.lock().get();
    // Nothing clears this fault, yet the follow-up command after each row expects a normal answer.
    // The failing command therefore has to use it up, and each row brings it along anew.
    const auto wrong_id = [] { hidsim::inject_fault(std::string(F::tag) + "-1", "wrong-id"); };
    const std::string unexpected = R"({"type":"brinvex","data":"unexcepted_response, packet_id: 2"})";
    // The two calibration commands answer with a text of their own in place of the unexpected
    // packet id.
    const std::string calibration_failed = R"({"type":"brinvex","data":"在校准轴体时出错"})";
    // The listed requests show where a command stops. get_device_info fails on 8, so 7 is never
    // sent; clear_config fails on 109, so 106 and 107 are not sent.
    expect_commands(
        {
            {"get_device_info", [&] { return json_of(F::get_device_info(slot)); }, unexpected, {{8, {}}}, 0, wrong_id},
            {"clear_config", [&] { return json_of(F::clear_config(slot)); }, unexpected, {{109, {}}}, 0, wrong_id},
            {"calibration_key", [&] { return json_of(F::calibration_key(slot)); }, calibration_failed, {{9, {}}}, 0,
             wrong_id},
            {"reset_middle_point", [&] { return json_of(F::reset_middle_point(slot)); }, calibration_failed,
             {{13, {}}}, 0, wrong_id},
            {"get_debug_value", [&] { return json_of(F::get_debug_value(slot)); }, unexpected, {{11, {}}}, 0,
             wrong_id},
        },
        [&](const CommandCase&) {
            EXPECT_EQ(slot.lock().get(), device);
            EXPECT_EQ(json_of(F::get_device_info(slot)), F::info) << "the next command";
        });
}

TYPED_TEST(PadCommands, UndecodableConfigurationLeavesTheCacheAsItWas) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    // Both records are read once while the pad still answers properly, so the cache holds
    // something that a bad reply could spoil.
    ASSERT_TRUE(F::get_key_config(slot));
    ASSERT_TRUE(F::get_light_config(slot));
    // These are copies made under a short lock, not references, so later changes to the cache
    // cannot reach them.
    const auto key_before = slot.lock()->key_config;
    const auto light_before = slot.lock()->light_config;
    // Injected once for two reads that must both fail, so this fault has to last beyond one reply,
    // unlike "wrong-id" in the test above.
    hidsim::inject_fault(std::string(F::tag) + "-1", "bad-cbor");
    EXPECT_EQ(json_of(F::get_key_config(slot)), R"({"type":"brinvex","data":"config_cbor_parse_failed"})");
    EXPECT_EQ(json_of(F::get_light_config(slot)), R"({"type":"brinvex","data":"config_cbor_parse_failed"})");
    EXPECT_EQ(slot.lock()->key_config, key_before);
    EXPECT_EQ(slot.lock()->light_config, light_before);
}

// The device reports a lighting mode outside the family's set: the read fails with the field and the
// value, and the record that failed the check stays cached.
TYPED_TEST(PadCommands, LightingModeOutsideTheFamilysSetFailsTheRead) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    // The raw record is used because it holds the mode as a plain number, which can be set outside
    // the range. RawLight drops the const of this variable so that the cases can modify a copy.
    const auto base = F::Module::light_to_raw(F::get_default_light_config());
    using RawLight = std::remove_cvref_t<decltype(base)>;
    struct Case {
        const char* name;
        std::function<void(RawLight&)> change;
        std::string answer;
    };
    std::vector<Case> cases;
    // The highest accepted mode by family: 11 for the 4-key pad, 3 for SE v2 and 10 for SE v2.1.
    const int last = std::string(F::tag) == "4k" ? 11 : std::string(F::tag) == "3k" ? 3 : 10;
    const auto checked = [](const char* field, int value) {
        return R"({"type":"brinvex","data":"config_data_check_failed, key: )" + std::string(field) +
               ", data: " + std::to_string(value) + R"("})";
    };
    // An empty answer stands for a read that succeeds, so the upper limit itself is checked as
    // well as the value after it.
    cases.push_back({"last mode", [&](RawLight& l) { l.led_mode = static_cast<std::uint8_t>(last); }, ""});
    // For SE v2 this writes mode 4 and expects "config_data_check_failed, key: lighting_mode,
    // data: 4".
    cases.push_back({"one past the last mode", [&](RawLight& l) { l.led_mode = static_cast<std::uint8_t>(last + 1); },
                     checked("lighting_mode", last + 1)});
    // Decided at compile time: a family whose raw record has no led_mode_sleep skips the case, and
    // the access to the field is not compiled for it.
    if constexpr (requires(RawLight l) { l.led_mode_sleep; }) {
        cases.push_back({"sleep mode past the last", [&](RawLight& l) { l.led_mode_sleep = 12; },
                         checked("lighting_mode_sleep", 12)});
    }
    for (const auto& c : cases) {
        auto record = base;
        c.change(record);
        {
            // The raw record goes straight into the object, since the set command takes the
            // checked configuration type. The block ends the guard before get_light_config needs
            // the slot.
            auto guard = slot.lock();
            guard->light_config = record;
            ASSERT_TRUE(guard->set_light_config()) << c.name;
            // Emptying the cache means that the record found there at the end must have come from
            // the read and not from this write.
            guard->light_config.reset();
        }
        const auto answer = json_of(F::get_light_config(slot));
        // An error carries a "type" field and a light configuration does not, so its absence shows
        // that the read succeeded.
        if (c.answer.empty()) {
            EXPECT_EQ(answer.find("\"type\""), std::string::npos) << c.name << ": " << answer;
        } else {
            EXPECT_EQ(answer, c.answer) << c.name;
        }
        // Holds for the rejected modes too: the read stores the decoded record first and checks
        // its mode afterwards.
        EXPECT_EQ(slot.lock()->light_config, record) << c.name;
    }
}

// The device that left stays in the slot; its commands answer the device link's error, and a write
// keeps the new record cached though it never reached the device.
TYPED_TEST(PadCommands, AfterTheDeviceLeftCommandsAnswerDisconnectedAndTheWriteStaysCached) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    // Detached behind the object's back: the slot still holds it, so the commands get as far as
    // the device link.
    ASSERT_TRUE(hidsim::detach(std::string(F::tag) + "-1"));
    const auto key = this->changed_key();
    // The answer has the "brinvex" type with data, which tells a lost device from an empty slot,
    // where the type itself is "device_disconnected".
    EXPECT_EQ(json_of(F::set_key_config(slot, key)), R"({"type":"brinvex","data":"device_disconnected"})");
    // The cache holds the raw form, so the expected record is converted before comparing. It is
    // set although the send failed, so a cached record does not prove that the device has it.
    EXPECT_EQ(slot.lock()->key_config, F::Module::key_to_raw(key));
    EXPECT_EQ(json_of(F::get_device_status(slot)), R"({"type":"brinvex","data":"device_disconnected"})");
    EXPECT_FALSE(slot.lock().empty());
}

// Erase and reset answer null and the pad leaves the bus (for its boot loader, or to restart); the
// object stays in the slot until a connect replaces it. Erase is kept out of the tables above: the
// pad leaves 50 ms after it, whatever its reply.
TYPED_TEST(PadCommands, EraseAndResetLeaveTheObjectInTheSlot) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    // Created before the reset so that the watch already exists when the pad leaves the bus.
    const hidsim::RestartWatch restart(std::string(F::tag) + "-1");
    EXPECT_EQ(json_of(F::reset_device(slot)), "null");
    ASSERT_TRUE(restart.back());
    // The pad is back by now, but the old object does not pick it up again; only the connect below
    // makes the slot usable.
    EXPECT_EQ(json_of(F::get_device_info(slot)), R"({"type":"brinvex","data":"device_disconnected"})");
    ASSERT_TRUE(F::connect(slot));
    EXPECT_EQ(json_of(F::get_device_info(slot)), F::info);

    // A reply other than Ok has its own text (the simulated pad erases all the same).
    const bool refused = std::string(F::tag) == "4k";
    // Only the 4-key pad gets the fault, so the typed runs cover both outcomes: the error text for
    // it and "null" for the two SE pads.
    if (refused) hidsim::inject_fault("4k-1", "wrong-id");
    // Started after the info request above, so request 10 is the only one expected.
    WireTrace wire;
    EXPECT_EQ(json_of(F::erase_firmware(slot)), refused ? R"({"type":"brinvex","data":"数据交互时出错"})" : "null");
    EXPECT_EQ(wire.requests(), (std::vector<Frame>{{10, {}}}));
    // Waiting for the boot loader to appear ensures that the pad has left. A command sent straight
    // after the erase could still reach it within the 50 ms.
    ASSERT_TRUE(this->wait_for_product(kProductIdPadBootLoader));
    EXPECT_EQ(json_of(F::get_device_info(slot)), R"({"type":"brinvex","data":"device_disconnected"})");
    EXPECT_FALSE(slot.lock().empty());
}

}  // namespace
}  // namespace brinvex_configurator::cmd
