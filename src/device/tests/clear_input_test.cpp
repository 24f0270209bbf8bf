/*
 * Runs the drain against a fake device that records its calls and can fail a chosen one. The tests
 * look at the order of mode switches and reads, the limit on reports, and which failures reach the
 * caller.
 */
#include "src/device/clear_input.hpp"

#include <gtest/gtest.h>

#include "brinvex/testing/fake_device_io.hpp"

namespace brinvex_configurator::device {
namespace {

using brinvex::testing::FakeDeviceIo;
using Kind = FakeDeviceIo::Event::Kind;

// Reduces the recorded calls to their kinds, so a whole sequence can be compared at once.
std::vector<Kind> kinds(const FakeDeviceIo& fake) {
    std::vector<Kind> out;
    for (const auto& e : fake.events()) out.push_back(e.kind);
    return out;
}

TEST(ClearInput, NothingQueuedReadsOnceAndRestoresBlocking) {
    FakeDeviceIo fake;
    ASSERT_TRUE(clear_input(fake));
    // The single read returns nothing, which ends the loop.
    EXPECT_EQ(kinds(fake), (std::vector{Kind::SetBlocking, Kind::Timeout, Kind::SetBlocking}));
    EXPECT_FALSE(fake.events().front().blocking);
    EXPECT_TRUE(fake.events().back().blocking);
}

TEST(ClearInput, DrainsQueuedReports) {
    FakeDeviceIo fake;
    fake.queue_reply(1, std::vector<std::uint8_t>(200, 5));  // four reports
    ASSERT_TRUE(clear_input(fake));
    EXPECT_EQ(fake.pending_input(), 0u);
}

TEST(ClearInput, DrainIsBounded) {
    FakeDeviceIo fake;
    // With the limit at 1024, 1034 reports are queued and 10 must remain.
    for (int i = 0; i < kMaxDrainedReports + 10; ++i) fake.queue_input({1});
    ASSERT_TRUE(clear_input(fake));
    EXPECT_EQ(fake.pending_input(), 10u);
}

TEST(ClearInput, FailuresOfModeSwitchAreDisconnectButReadFailuresAreNot) {
    FakeDeviceIo first;
    // Index 0 is the switch to non-blocking; the empty event list shows that no read follows its
    // failure.
    first.fail_set_blocking_at(0);
    auto r1 = clear_input(first);
    ASSERT_FALSE(r1);
    EXPECT_TRUE(r1.error().is<brinvex::DeviceError::Disconnect>());
    EXPECT_TRUE(first.events().empty());

    FakeDeviceIo restore;
    // Index 1 is the switch back to blocking, whose failure is also returned.
    restore.fail_set_blocking_at(1);
    EXPECT_FALSE(clear_input(restore));

    FakeDeviceIo read_fails;
    read_fails.queue_input({1});
    read_fails.fail_read_at(0);
    EXPECT_TRUE(clear_input(read_fails));
    // The failed read is swallowed, and the last call still restores blocking mode.
    EXPECT_TRUE(read_fails.events().back().blocking);
}

}  // namespace
}  // namespace brinvex_configurator::device
