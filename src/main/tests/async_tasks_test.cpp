// Commands that may wait (a file dialog, a device that does not answer) never hold up the others:
// the live-value and device polls and the rest go on while they wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "hidsim/control.hpp"
#include "src/main/command_table.hpp"
#include "src/main/tests/dispatch_harness.hpp"

namespace brinvex_configurator::main {
namespace {

using testing::Answer;

// File dialogs that stay open, as a user who has not chosen yet keeps them, until released; then
// they answer cancelled.
class HeldFileDialogs final : public platform::FileDialogs {
public:
    std::optional<std::filesystem::path> open_file(const std::vector<platform::FileFilter>&) override { return hold(); }
    std::optional<std::filesystem::path> save_file(const std::vector<platform::FileFilter>&,
                                                   const std::string&) override {
        return hold();
    }
    void wait_until_open(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return open_ == count; });
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::optional<std::filesystem::path> hold() {
        std::unique_lock lock(mutex_);
        ++open_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
        --open_;
        return std::nullopt;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t open_ = 0;
    bool released_ = false;
};

TEST(AsyncTasks, PollsGoOnWhileDialogsAndADeviceWaitAreOpen) {
    hidsim::reset("4k,kb");
    HeldFileDialogs dialogs;
    testing::DispatchHarness harness(command_table(), &dialogs);
    ASSERT_EQ(harness.call("connect_4k"), (Answer{true, "true"}));
    ASSERT_EQ(harness.call("connect_kb"), (Answer{true, "true"}));

    // The keyboard stops answering: reading its configuration waits for the reply time-out.
    hidsim::inject_fault("kb-1", "silent");
    const auto device_wait = harness.send("get_key_config_kb");
    // A synchronous command of the keyboard waits for its slot on the delivering thread.
    auto delivering = std::async(std::launch::async, [&] { return harness.call("save_key_config_kb"); });
    // More open dialogs than the machine has cores, each holding its task.
    const std::size_t open = std::max(2U, std::thread::hardware_concurrency()) + 2;
    const auto config = nlohmann::json::parse(harness.call("get_default_key_config_kb").json);
    const auto preset = nlohmann::json::parse(harness.call("gen_preset_kb", {{"name", "p"}, {"config", config}}).json);
    std::vector<testing::Sent> held;
    for (std::size_t i = 0; i < open; ++i) {
        held.push_back(i % 2 == 0 ? harness.send("load_preset_from_file")
                                  : harness.send("save_preset_to_file", {{"preset", preset}}));
    }
    dialogs.wait_until_open(open);

    // The polls of the interface: live values every 50 ms, the device refresh every second, and the
    // other commands between them.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(harness.call("get_debug_value_4k").ok) << i;
        if (i % 5 == 0) {
            EXPECT_EQ(harness.call("refresh_devices"), (Answer{true, "false"}));
        }
    }
    EXPECT_EQ(harness.call("get_theme"), (Answer{true, R"("light")"}));
    EXPECT_TRUE(harness.call("get_device_info_4k").ok);

    EXPECT_FALSE(device_wait.answered());
    for (const auto& dialog : held) {
        EXPECT_FALSE(dialog.answered());
    }

    // The keyboard leaves: the waiting read fails at once, and the dialogs are closed.
    ASSERT_TRUE(hidsim::detach("kb-1"));
    EXPECT_EQ(device_wait.get(), (Answer{false, R"({"type":"brinvex","data":"device_disconnected"})"}));
    EXPECT_FALSE(delivering.get().ok);
    dialogs.release();
    for (const auto& dialog : held) {
        EXPECT_EQ(dialog.get(), (Answer{true, "null"}));
    }
}

} // namespace
} // namespace brinvex_configurator::main
