/*
 * Exercises the connect command of the five device families against simulated devices. A test sets
 * the bus with hidsim::reset, connects into a slot of the fixture's SharedState, and then judges
 * the result by the JSON answers, the captured log records and the address of the object in the
 * slot. Rules shared by the families loop over the rows of families(); the replacement and failure
 * cases use the keyboard alone.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/cmd/tests/family_table.hpp"

namespace brinvex_configurator::cmd {
namespace {

using testing::families;
using testing::json_of;
using testing::LogCapture;

class Connect : public testing::SimTest {
protected:
    SharedState state{HidLibrary{}};
};

TEST_F(Connect, EachFamilyConnectsItsDeviceIntoItsOwnSlot) {
    hidsim::reset("4k,3k,21se,kb,v3");
    for (const auto& f : families()) {
        LogCapture log(f.log_target);
        EXPECT_TRUE(f.connect(state)) << f.tag;
        EXPECT_EQ(f.device_info(state), f.info) << f.tag;
        const auto lines = log.lines();
        // front() needs a non-empty vector, so too few records must end the test here instead of
        // reaching the next line.
        ASSERT_GE(lines.size(), 2u) << f.tag;
        EXPECT_EQ(lines.front(), "info 开始连接!") << f.tag;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "info 连接到设备"), lines.end()) << f.tag;
    }
    // Every family went into its own slot.
    for (const auto& f : families()) EXPECT_FALSE((f.object(state) == nullptr)) << f.tag;
}

TEST_F(Connect, InfoAndStatusWriteTheirInfoRecords) {
    hidsim::reset("4k,3k,21se,kb,v3");
    for (const auto& f : families()) {
        // Connecting before the capture starts keeps the connect's own records out of the log,
        // which is compared as a whole below.
        ASSERT_TRUE(f.connect(state)) << f.tag;
        LogCapture log(f.log_target);
        ASSERT_EQ(f.device_info(state), f.info) << f.tag;
        ASSERT_NE(f.device_status(state).find("\"enabled\":true"), std::string::npos) << f.tag;
        // The expected records are built from the row's JSON: the 4k row gives "info
        // 设备名称：Brinvex", then "info 固件版本：0.1.1".
        const nlohmann::json info = nlohmann::json::parse(f.info);
        const std::string name = info.at("name");
        const std::string version = info.at("version");
        const std::vector<std::string> expected = {"info 设备名称：" + name, "info 固件版本：" + version,
                                                   f.status_record};
        EXPECT_EQ(log.lines(), expected) << f.tag;
    }
}

TEST_F(Connect, NothingFoundLeavesTheSlotAsItWas) {
    hidsim::reset("");
    for (const auto& f : families()) {
        LogCapture log(f.log_target);
        EXPECT_FALSE(f.connect(state)) << f.tag;
        EXPECT_TRUE((f.object(state) == nullptr)) << f.tag;
        EXPECT_EQ(log.lines().back(), "warning 连接失败，无法找到设备") << f.tag;
    }
}

TEST_F(Connect, AFailedConnectKeepsTheDeviceConnectedBefore) {
    hidsim::reset("kb");
    ASSERT_TRUE(cmdkbd::connect_kb(state.slot_kb));
    // The temporary guard ends with this statement, so the next connect can take the slot. The
    // pointer is kept for comparison and is not dereferenced.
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
    // Comparing addresses works as long as the new object is allocated before the old one is
    // freed, since an allocator may hand a freed address out again.
    EXPECT_NE(state.slot_kb.lock().get(), first) << "a new object for the same device";
    // With the second keyboard gone the slot's device still answers: it is the first.
    ASSERT_TRUE(hidsim::detach("kb-2"));
    EXPECT_EQ(json_of(cmdkbd::get_device_info_kb(state.slot_kb)), R"({"name":"Tamsel","version":"0.1.3"})");
}

}  // namespace
}  // namespace brinvex_configurator::cmd
