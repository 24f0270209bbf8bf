/*
 * Runs the shared pad device tests on the SE v2.1 pad through SeV21Case, then tests its live
 * values separately. Those tests queue a reply on a fake device, call debug() and check the
 * decoded values or the error.
 */
#include "brinvexv21se/src/brinvex.hpp"

#include <gtest/gtest.h>

#include "brinvex/testing/fake_device_io.hpp"
#include "brinvex/testing/pad_device_suite.hpp"
#include "brinvexv21se/src/convert.hpp"

namespace brinvexv21se {
namespace {

using brinvex::DeviceError;
using brinvex::Packet;
using brinvex::testing::PadRig;
using brinvex::testing::ReadsKeyConfig;
using brinvex::testing::ReadsLightConfig;
using brinvex::testing::SendsPadded;
using Rig = PadRig<Brinvex>;

struct SeV21Case {
    using Device = Brinvex;
    static constexpr std::string_view source_path = "brinvexv21se\\src\\brinvex";
    static constexpr std::string_view log_target = "brinvexv21se::brinvex";
    static constexpr spdlog::level::level_enum write_log_level = spdlog::level::info;
    static constexpr bool padded_writes = true;
    // These repeat the numbers in SeV21Pad::traits, in the same order; a change to one list needs
    // the same change in the other.
    static constexpr brinvex::pad::OperationLines lines{49,  62,  80,  104, 152, 166, 178, 190,
                                                        202, 214, 226, 238, 250, 262, 274};
    static raw::Keyboard keyboard() { return default_raw_key(); }
    // The colours have their top byte set, and the text below expects 4294934528, which is
    // 0xFFFF8000 whole: the record keeps that byte. Mode 10 is the highest this pad accepts.
    static raw::Light light() { return raw::Light{{0xFFFF8000, 0xFFFF8000, 0xFFFF8000}, 10, 100, 65535}; }
    static std::string light_debug_text() {
        return "Light { led_colors: [4294934528, 4294934528, 4294934528], led_mode: 10, max_brightness: 100, "
               "sleep_time: 65535 }";
    }
};

}  // namespace
}  // namespace brinvexv21se

namespace brinvex::testing {
// gtest needs a typed suite to be instantiated in the namespace that registered it, hence the
// break in the pad's own namespace.
INSTANTIATE_TYPED_TEST_SUITE_P(SeV21, PadDeviceSuite, brinvexv21se::SeV21Case);
}  // namespace brinvex::testing

namespace brinvexv21se {
namespace {

// 24 data bytes: three 7-byte key records, then the three plain keys' states.
std::vector<std::uint8_t> live_reply() {
    return {0x01, 0x02, 0x03, 0x04, 0x00, 0xC8, 0x01,  // travel 200 half units
            0x05, 0x06, 0x07, 0x08, 0x00, 0x03, 0x00,  // travel 3 half units
            0x09, 0x0A, 0x0B, 0x0C, 0x00, 0x00, 0x02,  //
            0x00, 0x01, 0x02};
}

// Both configurations are read by the commands themselves.
static_assert(!ReadsKeyConfig<Brinvex> && !ReadsLightConfig<Brinvex> && SendsPadded<Brinvex>);

TEST(SeV21LiveValues, TravelCountsHalfUnits) {
    Rig rig;
    rig.fake->queue_reply(1, live_reply());
    auto values = rig.device->debug();
    ASSERT_TRUE(values);
    // Numbers are read high byte first: 01 02 is 0x0102, and 00 C8 is 200 half units, so 100.0.
    // The last byte of the record is the state.
    EXPECT_EQ(values->keys[0], (brinvex::KeyDebugRecord{0x0102, 0x0304, 100.0F, 1}));
    EXPECT_EQ(values->keys[1], (brinvex::KeyDebugRecord{0x0506, 0x0708, 1.5F, 0}));
    EXPECT_EQ(values->keys[2], (brinvex::KeyDebugRecord{0x090A, 0x0B0C, 0.0F, 2}));
    EXPECT_EQ(values->btns, (std::array<std::uint8_t, 3>{0, 1, 2}));
}

TEST(SeV21LiveValues, ShortDataAndBadStates) {
    auto short_by_one = live_reply();
    short_by_one.pop_back();
    // Index 22 is the second plain key, as the three records fill 0 to 20. Index 13 below is the
    // state byte that ends the second record. States 0 to 2 are accepted, so 3 is the first
    // refused.
    auto plain_three = live_reply();
    plain_three[22] = 3;
    auto key_three = live_reply();
    key_three[13] = 3;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        const char* error;
    };
    for (const auto& c : {Case{"23 bytes", short_by_one, "read_packet_failed"},
                          Case{"plain key state 3", plain_three, "invalid_packet"},
                          Case{"key state 3", key_three, "invalid_packet"}}) {
        Rig rig;
        rig.fake->queue_reply(1, c.data);
        auto values = rig.device->debug();
        ASSERT_FALSE(values) << c.name;
        EXPECT_EQ(values.error().to_string(), c.error) << c.name;
    }
}

}  // namespace
}  // namespace brinvexv21se
