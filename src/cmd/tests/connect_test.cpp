#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "src/cmd/cmd21se.hpp"
#include "src/cmd/cmd3k.hpp"
#include "src/cmd/cmd4k.hpp"
#include "src/cmd/cmdkbd.hpp"
#include "src/cmd/cmdv3.hpp"
#include "src/cmd/shared_state.hpp"
#include "src/cmd/tests/cmd_fixture.hpp"

namespace brinvex_configurator::cmd {
namespace {

using testing::json_of;
using testing::LogCapture;

class Connect : public testing::SimTest {
protected:
    SharedState state{HidLibrary{}};
};

// One family's connect and a command that proves the slot holds a working device.
struct FamilyConnect {
    const char* tag;
    const char* log_target;
    std::function<bool(SharedState&)> connect;
    std::function<bool(SharedState&)> slot_empty;
    std::function<std::string(SharedState&)> device_info;
    const char* info;
};

std::vector<FamilyConnect> families() {
    return {
        {"4k", "brinvex_configurator::cmd4k", [](SharedState& s) { return cmd4k::connect_4k(s.slot4k); },
         [](SharedState& s) { return s.slot4k.lock().empty(); },
         [](SharedState& s) { return json_of(cmd4k::get_device_info_4k(s.slot4k)); },
         R"({"name":"Brinvex","version":"0.1.1"})"},
        {"3k", "brinvex_configurator::cmd3k", [](SharedState& s) { return cmd3k::connect_3k(s.slot3k); },
         [](SharedState& s) { return s.slot3k.lock().empty(); },
         [](SharedState& s) { return json_of(cmd3k::get_device_info_3k(s.slot3k)); },
         R"({"name":"Brinvex SE v2","version":"0.1.1"})"},
        {"21se", "brinvex_configurator::cmd21se", [](SharedState& s) { return cmd21se::connect_21se(s.slot21se); },
         [](SharedState& s) { return s.slot21se.lock().empty(); },
         [](SharedState& s) { return json_of(cmd21se::get_device_info_21se(s.slot21se)); },
         R"({"name":"Brinvex SE v2.1","version":"0.1.2"})"},
        {"kb", "brinvex_configurator::cmdkbd", [](SharedState& s) { return cmdkbd::connect_kb(s.slot_kb); },
         [](SharedState& s) { return s.slot_kb.lock().empty(); },
         [](SharedState& s) { return json_of(cmdkbd::get_device_info_kb(s.slot_kb)); },
         R"({"name":"Tamsel","version":"0.1.3"})"},
        {"v3", "brinvex_configurator::cmdv3", [](SharedState& s) { return cmdv3::connect_v3(s.slot_v3); },
         [](SharedState& s) { return s.slot_v3.lock().empty(); },
         [](SharedState& s) { return json_of(cmdv3::get_device_info_v3(s.slot_v3)); },
         R"({"name":"BrinvexV3","version":"0.1.3"})"},
    };
}

TEST_F(Connect, EachFamilyConnectsItsDeviceIntoItsOwnSlot) {
    hidsim::reset("4k,3k,21se,kb,v3");
    for (const auto& f : families()) {
        LogCapture log(f.log_target);
        EXPECT_TRUE(f.connect(state)) << f.tag;
        EXPECT_EQ(f.device_info(state), f.info) << f.tag;
        const auto lines = log.lines();
        ASSERT_GE(lines.size(), 2u) << f.tag;
        EXPECT_EQ(lines.front(), "info 开始连接!") << f.tag;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "info 连接到设备"), lines.end()) << f.tag;
    }
    // Every family went into its own slot.
    for (const auto& f : families()) EXPECT_FALSE(f.slot_empty(state)) << f.tag;
}

TEST_F(Connect, NothingFoundLeavesTheSlotAsItWas) {
    hidsim::reset("");
    for (const auto& f : families()) {
        LogCapture log(f.log_target);
        EXPECT_FALSE(f.connect(state)) << f.tag;
        EXPECT_TRUE(f.slot_empty(state)) << f.tag;
        EXPECT_EQ(log.lines().back(), "warning 连接失败，无法找到设备") << f.tag;
    }
}

TEST_F(Connect, AFailedConnectKeepsTheDeviceConnectedBefore) {
    hidsim::reset("kb");
    ASSERT_TRUE(cmdkbd::connect_kb(state.slot_kb));
    const auto* before = state.slot_kb.lock().get();
    hidsim::detach("kb-1");
    EXPECT_FALSE(cmdkbd::connect_kb(state.slot_kb));
    EXPECT_EQ(state.slot_kb.lock().get(), before);
    // The object stays, answering the device link's error for the device that left.
    EXPECT_EQ(json_of(cmdkbd::get_device_info_kb(state.slot_kb)), R"({"type":"brinvex","data":"device_disconnected"})");
}

TEST_F(Connect, TheFirstDeviceInEnumerationOrderIsTakenAndReconnectingReplacesTheObject) {
    hidsim::reset("kb+serial=FIRST,kb+serial=SECOND");
    ASSERT_TRUE(cmdkbd::connect_kb(state.slot_kb));
    const auto* first = state.slot_kb.lock().get();
    ASSERT_TRUE(cmdkbd::connect_kb(state.slot_kb));
    EXPECT_NE(state.slot_kb.lock().get(), first) << "a new object for the same device";
    // With the second keyboard gone the slot's device still answers: it is the first.
    ASSERT_TRUE(hidsim::detach("kb-2"));
    EXPECT_EQ(json_of(cmdkbd::get_device_info_kb(state.slot_kb)), R"({"name":"Tamsel","version":"0.1.3"})");
}

}  // namespace
}  // namespace brinvex_configurator::cmd
