#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/eventually.hpp"
#include "src/cmd/cmd3k.hpp"
#include "src/cmd/cmd4k.hpp"
#include "src/cmd/shared_state.hpp"
#include "src/cmd/tests/cmd_fixture.hpp"

namespace brinvex_configurator::cmd {
namespace {

using testing::Frame;
using testing::json_of;
using testing::WireTrace;

class Concurrency : public testing::SimTest {};

// A 4-key pad command waits on a device that does not answer. A second 4-key pad command waits for
// the slot and sends nothing meanwhile; an SE v2 command runs to its answer at once. Pulling the
// 4-key pad out ends the first wait; the second command then runs and finds the device gone.
TEST_F(Concurrency, OneFamilysCommandsAreSerialisedWhileAnotherFamilyRuns) {
    hidsim::reset("4k,3k");
    SharedState state{HidLibrary{}};
    ASSERT_TRUE(cmd4k::connect_4k(state.slot4k));
    ASSERT_TRUE(cmd3k::connect_3k(state.slot3k));
    WireTrace wire;
    hidsim::inject_fault("4k-1", "silent");

    std::atomic<int> finished{0};
    std::string first, second;
    std::thread waiting([&] {
        first = json_of(cmd4k::get_device_info_4k(state.slot4k));
        ++finished;
    });
    ASSERT_TRUE(eventually([&] { return wire.requests() == std::vector<Frame>{{8, {}}}; }));
    std::thread queued([&] {
        second = json_of(cmd4k::get_device_status_4k(state.slot4k));
        ++finished;
    });

    EXPECT_EQ(json_of(cmd3k::get_device_info_3k(state.slot3k)), R"({"name":"Brinvex SE v2","version":"0.1.1"})");
    // Nothing to wait for here: a while in which neither 4-key pad command may end.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(finished.load(), 0);
    const auto sent = wire.requests();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Frame{16, {}}), 0) << "the queued GetStatus went out";

    ASSERT_TRUE(hidsim::detach("4k-1"));
    waiting.join();
    queued.join();
    EXPECT_EQ(first, R"({"type":"brinvex","data":"device_disconnected"})");
    EXPECT_EQ(second, R"({"type":"brinvex","data":"device_disconnected"})");

    // The slot was released on every path: the family connects and works again.
    hidsim::attach("4k");
    ASSERT_TRUE(cmd4k::connect_4k(state.slot4k));
    EXPECT_EQ(json_of(cmd4k::get_device_info_4k(state.slot4k)), R"({"name":"Brinvex","version":"0.1.1"})");
}

}  // namespace
}  // namespace brinvex_configurator::cmd
