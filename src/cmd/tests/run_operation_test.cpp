/*
 * Checks that operations handed to the runner execute in the given order, stop at the first
 * failure and return that failure. A recorder placed in a device slot notes each call, so the test
 * can compare both the answer and the calls made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/cmd/run_operation.hpp"

namespace brinvex_configurator::cmd {
namespace {

// A device whose operations record that they ran; the one at `failing` fails.
struct Recorder {
    std::vector<int> ran;
    // The default of -1 matches no operation, as they are numbered 0 to 2.
    int failing = -1;
    brinvex::Status op(int n) {
        // Recorded before the failure check, so the failing operation is listed too: failing = 1
        // leaves {0, 1}.
        ran.push_back(n);
        if (n == failing) return brinvex::make_unexpected(brinvex::DeviceError::disconnect());
        return {};
    }
    brinvex::Status first() { return op(0); }
    brinvex::Status second() { return op(1); }
    brinvex::Status third() { return op(2); }
};

TEST(RunInOrder, TheFirstFailureEndsTheRunAndIsTheAnswer) {
    struct Case {
        const char* name;
        int failing;
        std::vector<int> ran;
        std::string type;
    };
    const std::vector<Case> cases = {
        {"all succeed", -1, {0, 1, 2}, ""},
        {"first fails", 0, {0}, "brinvex"},
        {"second fails", 1, {0, 1}, "brinvex"},
        {"last fails", 2, {0, 1, 2}, "brinvex"},
    };
    for (const auto& c : cases) {
        DeviceSlot<Recorder> slot;
        slot.lock().replace(std::make_unique<Recorder>(Recorder{{}, c.failing}));
        const auto result = run_in_order(slot, &Recorder::first, &Recorder::second, &Recorder::third);
        EXPECT_EQ(result ? "" : std::string(result.error().type()), c.type) << c.name;
        EXPECT_EQ(slot.lock()->ran, c.ran) << c.name;
    }
}

}  // namespace
}  // namespace brinvex_configurator::cmd
