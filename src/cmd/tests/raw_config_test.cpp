// The raw-configuration commands of every family, end to end on the simulated devices: the text a
// device's configuration reads as, the check of edited text, and the save that writes it back.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/packet.hpp"
#include "brinvexv3/src/cbor.hpp"
#include "hidsim/control.hpp"
#include "src/cmd/cmd21se.hpp"
#include "src/cmd/cmd3k.hpp"
#include "src/cmd/cmd4k.hpp"
#include "src/cmd/cmdkbd.hpp"
#include "src/cmd/cmdv3.hpp"
#include "src/cmd/shared_state.hpp"
#include "src/cmd/tests/cmd_fixture.hpp"
#include "tamsel/src/cbor.hpp"

namespace brinvex_configurator::cmd {
namespace raw_text_families {
namespace {

using testing::Bytes;
using testing::Frame;
using testing::json_of;
using testing::WireTrace;

// A configuration write as it goes out: the record's CBOR, in the SE pads' padded frame.
template <class Record>
Frame write_frame(std::uint8_t id, const Record& record, bool padded) {
    auto data = brinvex::cbor::encode(record);
    if (padded && data.size() < brinvex::kPaddedDataSize) data.resize(brinvex::kPaddedDataSize, 0);
    return Frame{id, Bytes(data.begin(), data.end())};
}

// A small pad: both records read, then each written and stored, key first.
template <class Module>
struct Pad {
    static std::vector<Frame> read() { return {{100, {}}, {101, {}}}; }
    static std::vector<Frame> save(const typename Module::TextConfig& c, bool padded) {
        return {write_frame(102, Module::key_to_raw(c.key), padded), {104, {}},
                write_frame(103, Module::light_to_raw(c.light), padded), {105, {}}};
    }
    static std::uint8_t& brightness(typename Module::TextConfig& c) { return c.light.max_brightness; }
    // The device object's cached records.
    static auto cache(DeviceSlot<typename Module::Device>& slot) {
        const auto guard = slot.lock();
        return std::pair(guard->key_config, guard->light_config);
    }
};

struct FourKey : Pad<cmd4k::Family> {
    static constexpr const char* tag = "4k";
    static constexpr bool padded = false;
    using Config = cmd4k::Config;
    static Slot4k& slot(SharedState& s) { return s.slot4k; }
    static constexpr auto connect = cmd4k::connect_4k;
    static constexpr auto get_raw_config = cmd4k::get_raw_config_4k;
    static constexpr auto check_raw_config = cmd4k::check_raw_config_4k;
    static constexpr auto save_raw_config = cmd4k::save_raw_config_4k;
    static Config defaults() { return {cmd4k::get_default_key_config_4k(), cmd4k::get_default_light_config_4k()}; }
};

struct SeV2 : Pad<cmd3k::Family> {
    static constexpr const char* tag = "3k";
    static constexpr bool padded = true;
    using Config = cmd3k::Config;
    static Slot3k& slot(SharedState& s) { return s.slot3k; }
    static constexpr auto connect = cmd3k::connect_3k;
    static constexpr auto get_raw_config = cmd3k::get_raw_config_3k;
    static constexpr auto check_raw_config = cmd3k::check_raw_config_3k;
    static constexpr auto save_raw_config = cmd3k::save_raw_config_3k;
    static Config defaults() { return {cmd3k::get_default_key_config_3k(), cmd3k::get_default_light_config_3k()}; }
};

struct SeV21 : Pad<cmd21se::Family> {
    static constexpr const char* tag = "21se";
    static constexpr bool padded = true;
    using Config = cmd21se::Config;
    static Slot21se& slot(SharedState& s) { return s.slot21se; }
    static constexpr auto connect = cmd21se::connect_21se;
    static constexpr auto get_raw_config = cmd21se::get_raw_config_21se;
    static constexpr auto check_raw_config = cmd21se::check_raw_config_21se;
    static constexpr auto save_raw_config = cmd21se::save_raw_config_21se;
    static Config defaults() {
        return {cmd21se::get_default_key_config_21se(), cmd21se::get_default_light_config_21se()};
    }
};

// A board: one record read, then written and stored.
struct Keyboard {
    static constexpr const char* tag = "kb";
    using Config = cmdkbd::Config;
    static SlotKb& slot(SharedState& s) { return s.slot_kb; }
    static constexpr auto connect = cmdkbd::connect_kb;
    static constexpr auto get_raw_config = cmdkbd::get_raw_config_kb;
    static constexpr auto check_raw_config = cmdkbd::check_raw_config_kb;
    static constexpr auto save_raw_config = cmdkbd::save_raw_config_kb;
    static Config defaults() { return {cmdkbd::get_default_key_config_kb()}; }
    static std::uint8_t& brightness(Config& c) { return c.key.max_brightness; }
    static std::vector<Frame> read() { return {{100, {}}}; }
    static std::vector<Frame> save(const Config& c, bool) {
        const auto data = tamsel::cbor::encode_device(tamsel::config::device_to_raw(c.key));
        return {{102, Bytes(data.begin(), data.end())}, {104, {}}};
    }
    static int cache(SlotKb&) { return 0; }  // the keyboard's object caches no configuration
    static constexpr bool padded = false;
};

struct V3 {
    static constexpr const char* tag = "v3";
    using Config = cmdv3::Config;
    static SlotV3& slot(SharedState& s) { return s.slot_v3; }
    static constexpr auto connect = cmdv3::connect_v3;
    static constexpr auto get_raw_config = cmdv3::get_raw_config_v3;
    static constexpr auto check_raw_config = cmdv3::check_raw_config_v3;
    static constexpr auto save_raw_config = cmdv3::save_raw_config_v3;
    static Config defaults() { return {cmdv3::get_default_key_config_v3()}; }
    static std::uint8_t& brightness(Config& c) { return c.key.max_brightness; }
    static std::vector<Frame> read() { return {{100, {}}}; }
    static std::vector<Frame> save(const Config& c, bool) {
        const auto data = brinvexv3::cbor::encode_device(brinvexv3::config::device_to_raw(c.key));
        return {{102, Bytes(data.begin(), data.end())}, {104, {}}};
    }
    static auto cache(SlotV3& slot) { return slot.lock()->key_config(); }
    static constexpr bool padded = false;
};

template <class F>
class RawConfig : public testing::FamilyTest<F> {
protected:
    std::string device_id() const { return std::string(F::tag) + "-1"; }
    // The firmware's records in use and stored, from the simulated device's own state.
    nlohmann::json firmware() const {
        return nlohmann::json::parse(hidsim::command("state " + device_id()));
    }
};

using Families = ::testing::Types<FourKey, SeV2, SeV21, Keyboard, V3>;
TYPED_TEST_SUITE(RawConfig, Families);

TYPED_TEST(RawConfig, GetReadsTheDeviceAndAnswersTheText) {
    using F = TypeParam;
    this->connect(F::tag);
    WireTrace wire;
    EXPECT_EQ(json_of(F::get_raw_config(this->slot())), brinvex::json::write(F::defaults().to_toml()));
    EXPECT_EQ(wire.requests(), F::read());
}

// Edited text is written and stored, and read back as written; the device keeps it.
TYPED_TEST(RawConfig, SaveWritesAndStoresTheEditedText) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    const auto text = F::get_raw_config(slot);
    ASSERT_TRUE(text);
    const auto at = text->find("\nmax_brightness = 50\n");
    ASSERT_NE(at, std::string::npos);
    const std::string edited = text->substr(0, at) + "\nmax_brightness = 0x4D # 77\n" + text->substr(at + 20);
    auto expected = F::defaults();
    F::brightness(expected) = 77;

    EXPECT_TRUE(F::check_raw_config(edited));
    WireTrace wire;
    EXPECT_EQ(json_of(F::save_raw_config(slot, edited)), "null");
    EXPECT_EQ(wire.requests(), F::save(expected, F::padded));
    EXPECT_EQ(json_of(F::get_raw_config(slot)), brinvex::json::write(expected.to_toml()));
    const auto records = this->firmware();
    ASSERT_TRUE(records.contains("key")) << records;
    EXPECT_EQ(records["key"]["saved"], records["key"]["loaded"]);
    if (records.contains("light")) {
        EXPECT_EQ(records["light"]["saved"], records["light"]["loaded"]);
    }
}

// Text that does not read as the family's configuration: the fixed failure, nothing on the wire,
// and the device object's cached records as they were.
TYPED_TEST(RawConfig, BadTextIsRefusedWithNothingSent) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    ASSERT_TRUE(F::get_raw_config(slot));
    const auto cached = F::cache(slot);
    const std::string good = F::defaults().to_toml();
    for (const std::string& text : {std::string(), std::string("[key"), good.substr(0, good.size() / 2),
                                    good + "\n[key]\n", "key = 1979-05-27\n" + good.substr(good.find("[light]") + 1)}) {
        WireTrace wire;
        EXPECT_FALSE(F::check_raw_config(text)) << text;
        EXPECT_EQ(json_of(F::save_raw_config(slot, text)), R"({"type":"brinvex","data":"错误配置"})") << text;
        EXPECT_EQ(wire.report_count(), 0u) << text;
    }
    EXPECT_EQ(F::cache(slot), cached);
}

// A text nested far too deep for the parser is refused before it is parsed, also when it starts
// with a byte-order mark, blank lines or a comment, as text pasted into the editor may.
TYPED_TEST(RawConfig, DeepTextIsRefusedWhateverComesFirst) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    std::string header = "[key";
    for (int i = 0; i < 200000; ++i) header += ".a";
    header += "]\n";
    for (const std::string start : {"", "\xEF\xBB\xBF", "\xEF\xBB\xBF\n\n# a comment\n", "\n \n# [\n"}) {
        const std::string text = start + header;
        WireTrace wire;
        EXPECT_FALSE(F::check_raw_config(text)) << ::testing::PrintToString(start);
        EXPECT_EQ(json_of(F::save_raw_config(slot, text)), R"({"type":"brinvex","data":"错误配置"})");
        EXPECT_EQ(wire.report_count(), 0u);
    }
    // The parser passes over the mark, so a configuration after it reads.
    EXPECT_TRUE(F::check_raw_config("\xEF\xBB\xBF" + F::defaults().to_toml()));
}

// An empty slot: get and save answer device_disconnected, the save whatever its text; the check
// needs no device.
TYPED_TEST(RawConfig, EmptySlot) {
    using F = TypeParam;
    hidsim::reset(F::tag);
    WireTrace wire;
    auto& slot = this->slot();
    const std::string good = F::defaults().to_toml();
    EXPECT_EQ(json_of(F::get_raw_config(slot)), R"({"type":"device_disconnected"})");
    EXPECT_EQ(json_of(F::save_raw_config(slot, "not a configuration")), R"({"type":"device_disconnected"})");
    EXPECT_EQ(json_of(F::save_raw_config(slot, good)), R"({"type":"device_disconnected"})");
    EXPECT_TRUE(F::check_raw_config(good));
    EXPECT_EQ(wire.report_count(), 0u);
}

// The check answers while another command holds the family's slot.
TYPED_TEST(RawConfig, CheckTakesNoLock) {
    using F = TypeParam;
    this->connect(F::tag);
    auto held = this->slot().lock();
    EXPECT_TRUE(F::check_raw_config(F::defaults().to_toml()));
}

// The first failing step ends the save: the steps before it stay done, none after it runs.
TYPED_TEST(RawConfig, AFailedStepEndsTheSave) {
    using F = TypeParam;
    this->connect(F::tag);
    auto& slot = this->slot();
    auto changed = F::defaults();
    F::brightness(changed) = 9;
    const auto all = F::save(changed, F::padded);

    hidsim::inject_fault(this->device_id(), "fail=SaveKeyConfig");
    WireTrace wire;
    EXPECT_EQ(json_of(F::save_raw_config(slot, changed.to_toml())),
              R"({"type":"brinvex","data":"unexcepted_response, packet_id: 2"})");
    EXPECT_EQ(wire.requests(), std::vector<Frame>(all.begin(), all.begin() + 2));
}

TEST(RawConfigPads, AFailedLightWriteLeavesTheKeyStored) {
    ASSERT_TRUE(init_hid_library());
    hidsim::reset("3k");
    SharedState state{HidLibrary{}};
    ASSERT_TRUE(cmd3k::connect_3k(state.slot3k));
    auto changed = SeV2::defaults();
    changed.key.jitters_elimination_time = 33;
    changed.light.max_brightness = 9;
    hidsim::inject_fault("3k-1", "fail=SetLightConfig");
    WireTrace wire;
    EXPECT_EQ(json_of(cmd3k::save_raw_config_3k(state.slot3k, changed.to_toml())),
              R"({"type":"brinvex","data":"unexcepted_response, packet_id: 2"})");
    const auto all = SeV2::save(changed, true);
    EXPECT_EQ(wire.requests(), std::vector<Frame>(all.begin(), all.begin() + 3));
    const auto firmware = nlohmann::json::parse(hidsim::command("state 3k-1"));
    EXPECT_EQ(firmware["key"]["saved"]["jet"], 33);
    EXPECT_EQ(firmware["light"]["loaded"]["mb"], 50);
    EXPECT_EQ(hidsim::violation_count(), 0u);
    hidsim::reset();
}

// A configuration reply that is no record of the family, and a lighting mode outside its set.
TEST(RawConfigPads, ReadFailuresAreTheDeviceErrors) {
    ASSERT_TRUE(init_hid_library());
    hidsim::reset("4k,3k");
    SharedState state{HidLibrary{}};
    ASSERT_TRUE(cmd4k::connect_4k(state.slot4k));
    ASSERT_TRUE(cmd3k::connect_3k(state.slot3k));
    hidsim::inject_fault("4k-1", "bad-cbor");
    EXPECT_EQ(json_of(cmd4k::get_raw_config_4k(state.slot4k)), R"({"type":"brinvex","data":"config_cbor_parse_failed"})");
    {
        auto guard = state.slot3k.lock();
        auto light = brinvexv2se::light_to_raw(cmd3k::get_default_light_config_3k());
        light.led_mode = 4;
        guard->light_config = light;
        ASSERT_TRUE(guard->set_light_config());
    }
    EXPECT_EQ(json_of(cmd3k::get_raw_config_3k(state.slot3k)),
              R"({"type":"brinvex","data":"config_data_check_failed, key: lighting_mode, data: 4"})");
    EXPECT_EQ(hidsim::violation_count(), 0u);
    hidsim::reset();
}

// A keyboard on firmware 0.1.2 keeps the older record (selected once its version has been read):
// its text has no pairs, and pairs given in the text are not sent.
TEST(RawConfigKeyboard, OlderRecordFormHasNoPairs) {
    ASSERT_TRUE(init_hid_library());
    hidsim::reset("kb@0.1.2");
    SharedState state{HidLibrary{}};
    ASSERT_TRUE(cmdkbd::connect_kb(state.slot_kb));
    ASSERT_EQ(json_of(cmdkbd::get_device_info_kb(state.slot_kb)), R"({"name":"Tamsel","version":"0.1.2"})");
    const auto text = cmdkbd::get_raw_config_kb(state.slot_kb);
    ASSERT_TRUE(text) << json_of(text);
    EXPECT_NE(text->find("\nsocd_key_pairs = []\n"), std::string::npos);

    auto config = cmdkbd::Config::from_toml(*text);
    ASSERT_TRUE(config);
    config->key.socd_key_pairs = {{1, 2}};
    WireTrace wire;
    EXPECT_EQ(json_of(cmdkbd::save_raw_config_kb(state.slot_kb, config->to_toml())), "null");
    const auto requests = wire.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto old = tamsel::cbor::encode_device_old(tamsel::config::device_to_raw_old(config->key));
    EXPECT_EQ(requests[0], (Frame{102, Bytes(old.begin(), old.end())}));
    EXPECT_EQ(hidsim::violation_count(), 0u);
    hidsim::reset();
}

// Each family's check takes its own family's text only.
TEST(RawConfigCheck, EachFamilyTakesItsOwnText) {
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"4k", FourKey::defaults().to_toml()}, {"3k", SeV2::defaults().to_toml()},
        {"21se", SeV21::defaults().to_toml()}, {"kb", Keyboard::defaults().to_toml()},
        {"v3", V3::defaults().to_toml()}};
    const std::vector<std::pair<const char*, std::function<bool(std::string)>>> checks = {
        {"4k", cmd4k::check_raw_config_4k}, {"3k", cmd3k::check_raw_config_3k},
        {"21se", cmd21se::check_raw_config_21se}, {"kb", cmdkbd::check_raw_config_kb},
        {"v3", cmdv3::check_raw_config_v3}};
    for (const auto& [family, check] : checks) {
        for (const auto& [owner, text] : texts) {
            EXPECT_EQ(check(text), std::string(family) == owner) << family << " given the text of " << owner;
        }
    }
}

}  // namespace
}  // namespace raw_text_families
}  // namespace brinvex_configurator::cmd
