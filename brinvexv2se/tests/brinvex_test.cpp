/*
 * Runs the SE v2 device object against a fake device: replies are queued, an operation is called,
 * and the result, the stored configuration and the packets sent are compared. SeV2Case feeds the
 * pad's particulars to the test suite shared between pads, and the tests after it cover what is
 * particular to this one: the live-value layout, configuration reads and padded writes. A reply
 * has to be queued before the call that consumes it.
 */
#include "brinvexv2se/src/brinvex.hpp"

#include <gtest/gtest.h>

#include "brinvex/testing/fake_device_io.hpp"
#include "brinvex/testing/pad_device_suite.hpp"
#include "brinvexv2se/src/convert.hpp"

namespace brinvexv2se {
namespace {

using brinvex::DeviceError;
using brinvex::Packet;
using brinvex::testing::PadRig;
using brinvex::testing::ReadsKeyConfig;
using brinvex::testing::ReadsLightConfig;
using brinvex::testing::SendsPadded;
using Rig = PadRig<Brinvex>;

// The shared suite reads these members by name. They repeat the pad's traits as literals instead
// of referring to them, so a change to the traits alone makes the suite fail.
struct SeV2Case {
    using Device = Brinvex;
    static constexpr std::string_view source_path = "brinvexv2se\\src\\brinvex";
    static constexpr std::string_view log_target = "brinvex3k::brinvex";
    static constexpr spdlog::level::level_enum write_log_level = spdlog::level::info;
    static constexpr bool padded_writes = true;
    static constexpr brinvex::pad::OperationLines lines{49,  62,  80,  101, 149, 163, 175, 187,
                                                        199, 211, 223, 235, 247, 259, 271};
    static raw::Keyboard keyboard() { return default_raw_key(); }
    // The three colours differ, so a mix-up in their order would show in the debug text, where
    // 0xFF102030 appears in decimal as 4279246896.
    static raw::Light light() { return raw::Light{{0xFF102030, 0, 0xFFFFFFFF}, 0, 23, 300}; }
    static std::string light_debug_text() {
        return "Light { led_colors: [4279246896, 0, 4294967295], led_mode: 0, max_brightness: 23, sleep_time: 300 }";
    }
};

}  // namespace
}  // namespace brinvexv2se

namespace brinvex::testing {
// GoogleTest needs a typed suite to be instantiated in the namespace that registered it, which is
// why the pad's own namespace is closed before this and opened again after.
INSTANTIATE_TYPED_TEST_SUITE_P(SeV2, PadDeviceSuite, brinvexv2se::SeV2Case);
}  // namespace brinvex::testing

namespace brinvexv2se {
namespace {

// 26 data bytes: three key records, then the side-button state.
std::vector<std::uint8_t> live_reply() {
    // Numbers are big-endian. Key 1 reads as 0x0102, 0x0304, travel 0x0010, which is 16, and state
    // 1.
    return {0x01, 0x02, 0x03, 0x04, 0x00, 0x10, 0x00, 0x01,   // key 1
            0x05, 0x06, 0x07, 0x08, 0x00, 0xC8, 0x00, 0x00,   // key 2, travel 200
            0x09, 0x0A, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x02,   // key 3
            0x00, 0x01};
}

TEST(SeV2LiveValues, RecordsAndSideButton) {
    Rig rig;
    auto data = live_reply();
    data.push_back(0x99);  // ignored
    // The reply's id, 1, differs from the request's id, 11, and is accepted.
    rig.fake->queue_reply(1, data);
    auto values = rig.device->debug();
    ASSERT_TRUE(values);
    EXPECT_EQ(values->key[0], (brinvex::KeyDebugRecord{0x0102, 0x0304, 16.0F, 1}));
    EXPECT_EQ(values->key[1], (brinvex::KeyDebugRecord{0x0506, 0x0708, 200.0F, 0}));
    EXPECT_EQ(values->key[2], (brinvex::KeyDebugRecord{0x090A, 0x0B0C, 0.0F, 2}));
    EXPECT_EQ(values->btn, 1);
    EXPECT_EQ(rig.fake->sent_packets(), (std::vector{Packet{11, {}}}));
}

TEST(SeV2LiveValues, ShortDataAndBadStates) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        const char* error;  // nullptr: accepted
    };
    auto short_by_one = live_reply();
    short_by_one.pop_back();
    // Index 25 is the low byte of the button's 16-bit state. Two is the highest state accepted, so
    // 3 and 2 test both sides of that limit.
    auto button_three = live_reply();
    button_three[25] = 3;
    auto button_two = live_reply();
    button_two[25] = 2;
    auto wide_button = live_reply();
    wide_button[24] = 1;  // 0x0101: the whole 16 bits count
    // The first key's state is tested before the missing later records are noticed.
    const std::vector<std::uint8_t> bad_first_state{0, 0, 0, 0, 0, 0, 0x00, 0x03, 0, 0};
    for (const auto& c : {Case{"25 bytes", short_by_one, "read_packet_failed"},
                          Case{"button 3", button_three, "invalid_packet"}, Case{"button 2", button_two, nullptr},
                          Case{"button 257", wide_button, "invalid_packet"},
                          Case{"first state 3", bad_first_state, "invalid_packet"}}) {
        // A new rig for each case keeps queued replies and stored state from reaching the next
        // one.
        Rig rig;
        rig.fake->queue_reply(1, c.data);
        auto values = rig.device->debug();
        if (c.error == nullptr) {
            ASSERT_TRUE(values) << c.name;
            // Button 2 is the one case in the table without an error, so its value can be written
            // out here.
            EXPECT_EQ(values->btn, 2);
        } else {
            ASSERT_FALSE(values) << c.name;
            EXPECT_EQ(values.error().to_string(), c.error) << c.name;
        }
    }
}

TEST(SeV2ConfigRead, StoresAnyDecodableReplyWhateverItsId) {
    Rig rig;
    // The requests carry ids 101 and 100, but the replies carry 2 and 1: a reply is judged by
    // whether its data decodes.
    rig.fake->queue_reply(2, raw::encode_light(default_raw_light()));
    ASSERT_TRUE(rig.device->get_light_config());
    EXPECT_EQ(rig.device->light_config, default_raw_light());
    EXPECT_EQ(rig.fake->sent_packets(), (std::vector{Packet{101, {}}}));

    rig.fake->queue_reply(1, raw::encode_keyboard(default_raw_key()));
    ASSERT_TRUE(rig.device->get_key_config());
    EXPECT_EQ(rig.device->key_config, default_raw_key());
    // The fake keeps the packets of the whole test, so the key request is the second one, at index
    // 1.
    EXPECT_EQ(rig.fake->sent_packets().at(1), (Packet{100, {}}));
}

TEST(SeV2ConfigRead, UndecodableReplyKeepsTheEarlierRecord) {
    Rig rig;
    // Both records are filled in beforehand, because on a new device a failed read that cleared
    // them could go unnoticed.
    rig.device->light_config = default_raw_light();
    rig.device->key_config = default_raw_key();
    // A map of one entry that ends after its key c, before any value.
    rig.fake->queue_reply(1, {0xA1, 0x61, 0x63});
    auto light = rig.device->get_light_config();
    ASSERT_FALSE(light);
    EXPECT_TRUE(light.error().is<DeviceError::ConfigCborParseFailed>());
    EXPECT_EQ(light.error().to_string(), "config_cbor_parse_failed");
    EXPECT_EQ(rig.device->light_config, default_raw_light());

    // An SE v2.1 key record lacks the side button's codes.
    rig.fake->queue_reply(1, {0xA1, 0x62, 0x6B, 0x73, 0x80});
    auto key = rig.device->get_key_config();
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error().to_string(), "config_cbor_parse_failed");
    EXPECT_EQ(rig.device->key_config, default_raw_key());
}

TEST(SeV2ConfigWrite, PaddedLightRecordTakesTwoReports) {
    Rig rig;
    rig.device->light_config = default_raw_light();
    // An empty reply is enough for the write to succeed.
    rig.fake->queue_reply(1, {});
    ASSERT_TRUE(rig.device->set_light_config());
    // 33 record bytes and 29 zeros under the length 62: a 65-byte frame, cut into two reports.
    const auto record = raw::encode_light(default_raw_light());
    brinvex::OutputReport first{};
    // The frame starts at index 1: the packet id, two length bytes of which the second holds 62,
    // then the record from index 4. Three header bytes and 62 data bytes make the 65.
    first[1] = 103;
    first[3] = 62;
    std::copy(record.begin(), record.end(), first.begin() + 4);
    brinvex::OutputReport second{};
    second[1] = 0xFE;
    EXPECT_EQ(rig.fake->writes(), (std::vector{first, second}));
}

// Checked while compiling, so a pad that loses one of these abilities stops the build instead of
// failing a test.
static_assert(ReadsKeyConfig<Brinvex> && ReadsLightConfig<Brinvex> && SendsPadded<Brinvex>);

TEST(SeV2Link, PaddedSendIsOffered) {
    Rig rig;
    ASSERT_TRUE(rig.device->send_packet_padded(Packet{102, {1, 2}}));
    const auto sent = rig.fake->sent_packets();
    ASSERT_EQ(sent.size(), 1u);
    // Two data bytes go out as 62, the same length that the light record is filled up to.
    EXPECT_EQ(sent[0].data.size(), 62u);
}

}  // namespace
}  // namespace brinvexv2se
