#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/cmd/cmd4k.hpp"
#include "src/cmd/cmdiap.hpp"
#include "src/cmd/shared_state.hpp"
#include "src/cmd/tests/cmd_fixture.hpp"

namespace brinvex_configurator::cmd {
namespace {

using testing::Bytes;
using testing::json_of;
using testing::LogCapture;
using testing::RecordingSink;
using testing::WireTrace;

// An image the boot loader takes: the marker at 52, other bytes a pattern.
Bytes image(std::size_t length) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    if (length >= 56) {
        bytes[52] = 0x73;
        bytes[53] = 0x00;
        bytes[54] = 0x10;
        bytes[55] = 0x00;
    }
    return bytes;
}

// The offsets of the progress events of one phase.
std::vector<int> offsets(const std::vector<std::pair<std::string, nlohmann::json>>& events, int phase) {
    std::vector<int> out;
    for (const auto& [name, payload] : events) {
        EXPECT_EQ(name, "iap_process");
        if (payload[1] == phase) out.push_back(payload[0].get<int>());
    }
    return out;
}

class Upload : public testing::SimTest {
protected:
    SharedState state{HidLibrary{}};
    RecordingSink sink;
};

// The image is judged before the slot is looked at: a rejected image answers 0 even with no boot
// loader connected, and nothing goes on the wire for it even with one connected.
TEST_F(Upload, ImagesAreCheckedBeforeTheSlot) {
    auto marker_at_52 = [](std::uint8_t byte) {
        auto bytes = image(600);
        bytes[52] = byte;
        return bytes;
    };
    auto marker_byte = [](std::size_t index, std::uint8_t byte) {
        auto bytes = image(600);
        bytes[index] = byte;
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes data;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"empty", {}, false},
        {"512 bytes", image(512), false},
        {"513 bytes", image(513), true},
        {"0x72 at 52", marker_at_52(0x72), false},
        {"0x01 at 53", marker_byte(53, 0x01), false},
        {"0x11 at 54", marker_byte(54, 0x11), false},
        {"0x01 at 55", marker_byte(55, 0x01), false},
        {"the largest image the 16-bit offset reaches", image(65536), true},
        {"one byte more", image(65537), false},
        {"the last chunk starting at 65,520", image(65580), false},
        {"70000 bytes", image(70000), false},
    };
    hidsim::reset("iap");
    for (const auto& c : cases) {
        EXPECT_EQ(json_of(cmdiap::iap_start(state.slot_iap, c.data)),
                  c.accepted ? R"({"type":"device_disconnected"})" : "0")
            << c.name << ", no boot loader connected";
        EXPECT_EQ(cmdiap::image_accepted(c.data), c.accepted) << c.name;
    }
    ASSERT_EQ(json_of(cmdiap::connect_iap(state.slot_iap)), "null");
    WireTrace wire;
    for (const auto& c : cases) {
        if (!c.accepted) {
            EXPECT_EQ(json_of(cmdiap::iap_start(state.slot_iap, c.data)), "0") << c.name;
        }
    }
    EXPECT_EQ(wire.report_count(), 0u);
}

// The whole road: erase the pad's firmware, connect its boot loader, start, flush; the pad comes
// back with the image.
TEST_F(Upload, ThePadFirmwareIsReplacedWithProgressEventsInOrder) {
    hidsim::reset("4k");
    ASSERT_TRUE(cmd4k::connect_4k(state.slot4k));
    ASSERT_EQ(json_of(cmd4k::erase_firmware_4k(state.slot4k)), "null");
    ASSERT_TRUE(wait_for_product(kProductIdPadBootLoader));

    LogCapture log("brinvex_configurator::cmdiap");
    ASSERT_EQ(json_of(cmdiap::connect_iap(state.slot_iap)), "null");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"info 固件更新"});
    const auto data = image(600);
    EXPECT_EQ(json_of(cmdiap::iap_start(state.slot_iap, data)), "600");
    EXPECT_EQ(json_of(cmdiap::iap_flush(state.slot_iap, sink)), "null");

    const std::vector<int> chunks = {60, 120, 180, 240, 300, 360, 420, 480, 540, 600};
    auto programming = chunks;
    programming.push_back(0);  // the step that switches to verifying
    auto verifying = chunks;
    verifying.push_back(600);  // the step that sends End
    const auto events = sink.events();
    EXPECT_EQ(events.size(), 22u);
    EXPECT_EQ(offsets(events, 1), programming);
    EXPECT_EQ(offsets(events, 2), verifying);
    // Every programming event comes before every verifying one.
    ASSERT_EQ(events.size(), 22u);
    EXPECT_EQ(events[10].second, nlohmann::json::array({0, 1}));
    EXPECT_EQ(events[11].second, nlohmann::json::array({60, 2}));

    ASSERT_TRUE(wait_for_product(kProductId4k));
    EXPECT_EQ(hidsim::uploaded_image("4k"), data);
}

// The largest image reaches the end of the 16-bit offset: its last chunk, 16 bytes at 65,520, ends
// where the offset reads 0 again, as it does at the switch to verifying.
TEST_F(Upload, TheLargestImageIsPlacedWholeAndItsLastOffsetReadsZero) {
    hidsim::reset("iap");
    ASSERT_EQ(json_of(cmdiap::connect_iap(state.slot_iap)), "null");
    const auto data = image(65536);
    ASSERT_EQ(json_of(cmdiap::iap_start(state.slot_iap, data)), "65536");
    ASSERT_EQ(json_of(cmdiap::iap_flush(state.slot_iap, sink)), "null");
    const auto programming = offsets(sink.events(), 1);
    ASSERT_EQ(programming.size(), 1094u);
    EXPECT_EQ(programming[1091], 65520);
    EXPECT_EQ(programming[1092], 0);
    EXPECT_EQ(programming[1093], 0);
    EXPECT_EQ(offsets(sink.events(), 2).back(), 0);
    ASSERT_TRUE(wait_for_product(kProductId4k));
    EXPECT_EQ(hidsim::uploaded_image("4k"), data);
}

TEST_F(Upload, FlushWithoutAStartedUploadAnswersAtOnce) {
    hidsim::reset("iap");
    ASSERT_EQ(json_of(cmdiap::connect_iap(state.slot_iap)), "null");
    WireTrace wire;
    EXPECT_EQ(json_of(cmdiap::iap_flush(state.slot_iap, sink)), "null");
    EXPECT_TRUE(sink.events().empty());
    EXPECT_EQ(wire.report_count(), 0u);
}

TEST_F(Upload, EmptySlotAnswersDeviceDisconnected) {
    hidsim::reset("iap");
    EXPECT_EQ(json_of(cmdiap::iap_flush(state.slot_iap, sink)), R"({"type":"device_disconnected"})");
    EXPECT_EQ(json_of(cmdiap::iap_start(state.slot_iap, image(600))), R"({"type":"device_disconnected"})");
}

// No boot loader: device_not_found without data, the warning, and an upload handle stored earlier
// stays in the slot.
TEST_F(Upload, ConnectFindingNoBootLoaderLeavesTheSlot) {
    hidsim::reset("iap,kb-iap,4k");
    ASSERT_EQ(json_of(cmdiap::connect_iap(state.slot_iap)), "null");
    const auto* before = state.slot_iap.lock().get();
    ASSERT_TRUE(hidsim::detach("iap"));
    LogCapture log("brinvex_configurator::cmdiap");
    EXPECT_EQ(json_of(cmdiap::connect_iap(state.slot_iap)), R"({"type":"device_not_found"})");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"warning 连接失败，无法找到设备"});
    EXPECT_EQ(state.slot_iap.lock().get(), before);
}

// A refused step answers the iap kind; the upload handle stays in the slot in its state.
TEST_F(Upload, AFailingStepAnswersTheBootLoaderError) {
    hidsim::reset("iap");
    ASSERT_EQ(json_of(cmdiap::connect_iap(state.slot_iap)), "null");
    hidsim::inject_fault("iap", "wrong-id=1");
    EXPECT_EQ(json_of(cmdiap::iap_start(state.slot_iap, image(600))),
              R"({"type":"iap","data":"command failed Erase"})");
    EXPECT_EQ(state.slot_iap.lock()->state(), hid_iap::IapState::Idle);

    ASSERT_EQ(json_of(cmdiap::iap_start(state.slot_iap, image(600))), "600");
    hidsim::inject_fault("iap", "vanish");
    EXPECT_EQ(json_of(cmdiap::iap_flush(state.slot_iap, sink)), R"({"type":"iap","data":"device_disconnected"})");
    EXPECT_TRUE(offsets(sink.events(), 2).empty());
    EXPECT_EQ(state.slot_iap.lock()->state(), hid_iap::IapState::Programming);
}

}  // namespace
}  // namespace brinvex_configurator::cmd
