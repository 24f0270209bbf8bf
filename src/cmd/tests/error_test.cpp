/*
 * Checks how command errors are written as JSON and how DeviceSlot guards the object it holds. The
 * slot tests put a Counter in place of a device and run bodies through with_device, which hands on
 * the body's value, turns its DeviceError into an Error, or answers by itself when the slot is
 * empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "brinvex/src/json/json.hpp"
#include "src/cmd/device_slot.hpp"
#include "src/cmd/error.hpp"

namespace brinvex_configurator::cmd {
namespace {

TEST(CommandError, JsonFormCarriesDataOnlyForTheKindsWithAnError) {
    struct Case {
        const char* name;
        Error error;
        const char* json;
    };
    // IapError and DeviceError convert implicitly to Error here. A disconnect reported by the
    // device keeps the "brinvex" type with data, while the command layer's own one is a bare
    // "device_disconnected" type.
    const std::vector<Case> cases = {
        {"iap", hid_iap::IapError(hid_iap::IapError::NoFirmwareData{}), R"({"type":"iap","data":"no_firmware_data"})"},
        {"brinvex", brinvex::DeviceError::disconnect(), R"({"type":"brinvex","data":"device_disconnected"})"},
        {"brinvex other", brinvex::DeviceError(brinvex::DeviceError::Other{"数据交互时出错"}),
         R"({"type":"brinvex","data":"数据交互时出错"})"},
        {"network", Error::Network{"Timeout was reached"}, R"({"type":"network","data":"Timeout was reached"})"},
        {"io", Error::Io{"Permission denied"}, R"({"type":"io","data":"Permission denied"})"},
        {"not found", Error::device_not_found(), R"({"type":"device_not_found"})"},
        {"disconnected", Error::device_disconnected(), R"({"type":"device_disconnected"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(brinvex::json::write(c.error), c.json) << c.name;
    }
}

// The counter has no locking of its own, so its total is right only if the slot keeps callers
// apart.
struct Counter {
    int value = 0;
    brinvex::Result<int, brinvex::DeviceError> bump() { return ++value; }
    brinvex::Result<void, brinvex::DeviceError> fail() { return brinvex::make_unexpected(brinvex::DeviceError::disconnect()); }
};

TEST(DeviceSlot, EmptySlotAnswersDeviceDisconnectedWithoutRunningTheBody) {
    DeviceSlot<Counter> slot;
    bool ran = false;
    auto r = slot.with_device([&](Counter& c) {
        ran = true;
        return c.bump();
    });
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().is<Error::DeviceDisconnected>());
    EXPECT_FALSE(ran);
}

TEST(DeviceSlot, DeviceErrorBecomesBrinvexKindAndTheObjectStays) {
    DeviceSlot<Counter> slot;
    slot.lock().replace(std::make_unique<Counter>());
    auto failed = slot.with_device([](Counter& c) { return c.fail(); });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().type(), "brinvex");
    auto next = slot.with_device([](Counter& c) { return c.bump(); });
    ASSERT_TRUE(next);
    // The count is 1 because fail() left the value at 0 and the same object served both calls.
    EXPECT_EQ(*next, 1);
}

TEST(DeviceSlot, CommandsOfOneSlotAreSerialised) {
    DeviceSlot<Counter> slot;
    slot.lock().replace(std::make_unique<Counter>());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                // ASSERT_TRUE returns from this lambda only: a failure ends one thread's loop, not
                // the test.
                ASSERT_TRUE(slot.with_device([](Counter& c) { return c.bump(); }));
            }
        });
    }
    // Joining comes first so that 4 threads times 1000 bumps, 4000 in total, are complete before
    // the value is read.
    for (auto& t : threads) t.join();
    EXPECT_EQ(slot.lock()->value, 4000);
}

}  // namespace
}  // namespace brinvex_configurator::cmd
