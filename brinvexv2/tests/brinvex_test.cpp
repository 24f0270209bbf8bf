/*
 * Runs the shared pad device suite against the 4-key pad and adds tests for what is particular to
 * it: its live values, the light record that the device object reads itself, and writes that go
 * out without padding. FourKeyCase supplies the suite with records and expected texts. The other
 * tests drive a device over a fake transport, where a reply has to be queued before the call that
 * consumes it.
 */
#include "brinvexv2/src/brinvex.hpp"

#include <gtest/gtest.h>

#include "brinvex/testing/fake_device_io.hpp"
#include "brinvex/testing/pad_device_suite.hpp"
#include "brinvexv2/src/convert.hpp"

namespace brinvexv2 {
namespace {

using brinvex::DeviceError;
using brinvex::Packet;
using brinvex::testing::PadRig;
using brinvex::testing::ReadsKeyConfig;
using brinvex::testing::ReadsLightConfig;
using brinvex::testing::SendsPadded;
using Rig = PadRig<Brinvex>;

// The suite reaches these members by name through its type parameter, so their names and types
// have to fit what PadDeviceSuite uses.
struct FourKeyCase {
    using Device = Brinvex;
    static constexpr std::string_view source_path = "brinvexv2\\src\\brinvex";
    static constexpr std::string_view log_target = "brinvex4k::brinvex";
    static constexpr spdlog::level::level_enum write_log_level = spdlog::level::debug;
    static constexpr bool padded_writes = false;
    // Repeats the numbers in FourKeyPad::traits instead of referring to them, so the two lists
    // have to be changed together.
    static constexpr brinvex::pad::OperationLines lines{49,  62,  80,  100, 148, 162, 174, 186,
                                                        198, 210, 222, 234, 246, 258, 270};
    static raw::Keyboard keyboard() { return default_raw_key(); }
    static raw::Light light() {
        auto light = default_raw_light();
        // Four different colours, so a mix-up in their order would show.
        light.led_colors = {0x0000FF, 0, 0x00FF00, 0x00FFFFFF};
        // The highest mode this pad accepts.
        light.led_mode = 11;
        return light;
    }
    // Has to follow light() exactly: the colours and led_mode come from the overrides above, and
    // the rest from default_raw_light, so a changed default means a change here.
    static std::string light_debug_text() {
        return "Light { led_colors: [255, 0, 65280, 16777215], led_mode: 11, led_mode_sleep: 0, max_brightness: 50, "
               "sleep_time: 120, rainbow_flow_speed: 100, color_change_rate: 1, is_flow_delay: true, rainbow_speed: 2, "
               "breathing_speed: 8, max_keep_time: 500, min_keep_time: 0, breaths_before_color_switch: 3, "
               "rain_drop_speed: 2, random_rain_chance: 400, tap_to_glow_speed: 10, max_lum_freeze_time: 50, "
               "change_color_when_pressed: true, random_color_mode: false, speed_light_mode_speed: 2, "
               "attenuation_speed: 80, increase_difficulty: 24, low_speed_color: 16777215, high_speed_color: 16711680 }";
    }
};

}  // namespace
}  // namespace brinvexv2

namespace brinvex::testing {
// The macro builds names from the suite's own name, so it has to stand in the namespace where the
// suite is defined.
INSTANTIATE_TYPED_TEST_SUITE_P(FourKey, PadDeviceSuite, brinvexv2::FourKeyCase);
}  // namespace brinvex::testing

namespace brinvexv2 {
namespace {

std::vector<std::uint8_t> live_reply() {
    std::vector<std::uint8_t> data;
    for (std::uint8_t k = 0; k < 4; ++k) {
        // Eight bytes, with 16-bit values high byte first. For k = 3 they are 10 03 20 03 00 96 00
        // 00, read back as 0x1003, 0x2003, 150 and 0. The largest k * 50 is 150, so it fits the
        // low byte.
        const std::vector<std::uint8_t> record{0x10, k, 0x20, k, 0x00, static_cast<std::uint8_t>(k * 50), 0x00, static_cast<std::uint8_t>(k % 3)};
        data.insert(data.end(), record.begin(), record.end());
    }
    return data;
}

TEST(FourKeyLiveValues, FourRecordsFromThirtyTwoBytesOrMore) {
    for (std::size_t extra : {0, 5}) {
        Rig rig;
        auto data = live_reply();
        // The second round makes the reply 37 bytes long, and the filler must not disturb the four
        // records.
        data.resize(data.size() + extra, 0xEE);
        rig.fake->queue_reply(1, data);
        auto values = rig.device->debug();
        ASSERT_TRUE(values) << extra;
        for (std::uint8_t k = 0; k < 4; ++k) {
            EXPECT_EQ((*values)[k],
                      (brinvex::KeyDebugRecord{static_cast<std::uint16_t>(0x1000 + k),
                                               static_cast<std::uint16_t>(0x2000 + k), k * 50.0F,
                                               static_cast<std::uint8_t>(k % 3)}));
        }
    }
}

TEST(FourKeyLiveValues, ThirtyOneBytesFail) {
    Rig rig;
    auto data = live_reply();
    // Leaves the fourth record one byte short. The whole read fails, and the three complete
    // records are not handed back.
    data.pop_back();
    rig.fake->queue_reply(1, data);
    auto values = rig.device->debug();
    ASSERT_FALSE(values);
    EXPECT_TRUE(values.error().is<DeviceError::ReadFailed>());
}

TEST(FourKeyConfigRead, LightRecordIsReadAndStoredWhateverTheReplyId) {
    Rig rig;
    // Queued with id 2 where the other tests use 1, and the reply is accepted all the same.
    rig.fake->queue_reply(2, raw::encode_light(default_raw_light()));
    ASSERT_TRUE(rig.device->get_light_config());
    EXPECT_EQ(rig.device->light_config, default_raw_light());

    // An SE pad's light record holds three colours, not four.
    rig.fake->queue_reply(1, {0xA4, 0x61, 0x63, 0x83, 0x00, 0x00, 0x00, 0x62, 0x6B, 0x6D, 0x03, 0x62, 0x6D, 0x62,
                              0x01, 0x62, 0x73, 0x74, 0x01});
    auto failed = rig.device->get_light_config();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(), "config_cbor_parse_failed");
    // Still the record from the first read: a failed one must leave the stored copy alone.
    EXPECT_EQ(rig.device->light_config, default_raw_light());
}

// The key configuration is read by the commands themselves.
static_assert(ReadsLightConfig<Brinvex> && !ReadsKeyConfig<Brinvex> && !SendsPadded<Brinvex>);

TEST(FourKeyConfigWrite, LightRecordGoesOutUnpadded) {
    Rig rig;
    // set_light_config takes no argument and sends the stored record, so that is filled in first.
    rig.device->light_config = default_raw_light();
    // An empty reply is enough for a write to succeed.
    rig.fake->queue_reply(1, {});
    ASSERT_TRUE(rig.device->set_light_config());
    const auto writes = rig.fake->writes();
    ASSERT_EQ(writes.size(), 3u);  // 154 frame bytes
    // Bytes 2 and 3 hold the record's length, high byte first. The default light encodes to 2
    // bytes of map header, 87 of keys and 62 of values, which makes 151; a changed default or key
    // can alter it.
    EXPECT_EQ(writes[0][2], 0x00);
    EXPECT_EQ(writes[0][3], 151);
}

}  // namespace
}  // namespace brinvexv2
