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

using testing::Frame;
using testing::json_of;
using testing::WireTrace;

class Unplugged : public testing::SimTest {};

// One family's connect, its configuration read (a reply of several reports) and its device info.
struct Family {
    const char* tag;
    std::function<bool(SharedState&)> connect;
    std::function<std::string(SharedState&)> read_config;
    std::function<std::string(SharedState&)> device_info;
    std::function<const void*(SharedState&)> object;
};

std::vector<Family> families() {
    return {
        {"4k", [](SharedState& s) { return cmd4k::connect_4k(s.slot4k); },
         [](SharedState& s) { return json_of(cmd4k::get_key_config_4k(s.slot4k)); },
         [](SharedState& s) { return json_of(cmd4k::get_device_info_4k(s.slot4k)); },
         [](SharedState& s) -> const void* { return s.slot4k.lock().get(); }},
        {"3k", [](SharedState& s) { return cmd3k::connect_3k(s.slot3k); },
         [](SharedState& s) { return json_of(cmd3k::get_key_config_3k(s.slot3k)); },
         [](SharedState& s) { return json_of(cmd3k::get_device_info_3k(s.slot3k)); },
         [](SharedState& s) -> const void* { return s.slot3k.lock().get(); }},
        {"21se", [](SharedState& s) { return cmd21se::connect_21se(s.slot21se); },
         [](SharedState& s) { return json_of(cmd21se::get_key_config_21se(s.slot21se)); },
         [](SharedState& s) { return json_of(cmd21se::get_device_info_21se(s.slot21se)); },
         [](SharedState& s) -> const void* { return s.slot21se.lock().get(); }},
        {"kb", [](SharedState& s) { return cmdkbd::connect_kb(s.slot_kb); },
         [](SharedState& s) { return json_of(cmdkbd::get_key_config_kb(s.slot_kb)); },
         [](SharedState& s) { return json_of(cmdkbd::get_device_info_kb(s.slot_kb)); },
         [](SharedState& s) -> const void* { return s.slot_kb.lock().get(); }},
        {"v3", [](SharedState& s) { return cmdv3::connect_v3(s.slot_v3); },
         [](SharedState& s) { return json_of(cmdv3::get_key_config_v3(s.slot_v3)); },
         [](SharedState& s) { return json_of(cmdv3::get_device_info_v3(s.slot_v3)); },
         [](SharedState& s) -> const void* { return s.slot_v3.lock().get(); }},
    };
}

// The device leaves in the middle of a reply: the command answers the device link's error, the
// object stays and keeps answering so; once the device is back and connected again, the next
// command begins with a fresh request, not with the acknowledgement of the broken reply.
TEST_F(Unplugged, ADeviceLeavingMidReplyAnswersDisconnectedUntilAConnectReplacesIt) {
    const std::string disconnected = R"({"type":"brinvex","data":"device_disconnected"})";
    for (const auto& f : families()) {
        SCOPED_TRACE(f.tag);
        SharedState state{HidLibrary{}};
        hidsim::reset(f.tag);
        ASSERT_TRUE(f.connect(state));
        const void* object = f.object(state);
        hidsim::inject_fault(std::string(f.tag) + "-1", "vanish");
        EXPECT_EQ(f.read_config(state), disconnected);
        EXPECT_EQ(f.object(state), object);
        EXPECT_EQ(f.device_info(state), disconnected);

        hidsim::attach(f.tag);
        ASSERT_TRUE(f.connect(state));
        WireTrace wire;
        EXPECT_EQ(f.read_config(state).find("\"type\""), std::string::npos);
        const auto frames = wire.frames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front(), (Frame{100, {}}));
    }
}

}  // namespace
}  // namespace brinvex_configurator::cmd
