#include <functional>
#include <string>
#include <vector>

#include "src/cmd/tests/family_table.hpp"

namespace brinvex_configurator::cmd {
namespace {

using testing::families;
using testing::Frame;
using testing::json_of;
using testing::WireTrace;

class Unplugged : public testing::SimTest {};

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
        EXPECT_EQ(f.get_key_config(state), disconnected);
        EXPECT_EQ(f.object(state), object);
        EXPECT_EQ(f.device_info(state), disconnected);

        hidsim::attach(f.tag);
        ASSERT_TRUE(f.connect(state));
        WireTrace wire;
        EXPECT_EQ(f.get_key_config(state).find("\"type\""), std::string::npos);
        const auto frames = wire.frames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front(), (Frame{100, {}}));
    }
}

}  // namespace
}  // namespace brinvex_configurator::cmd
