/*
 * Drives the pad object against a fake device: a test queues a reply, calls an operation, then
 * compares the result and the packets that went out. V3Case plugs this pad into the typed suite
 * shared by the board devices, supplying the operations and constants that are its own. The
 * remaining tests cover the cached configuration record and the live reads. Short replies are
 * tried in most live reads, since the error kind differs between operations.
 */
#include "brinvexv3/src/trellwick.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brinvex/testing/board_device_suite.hpp"
#include "brinvex/testing/fake_device_io.hpp"
#include "brinvexv3/src/conversions.hpp"

namespace brinvexv3 {
namespace {

using brinvex::Packet;
using brinvex::testing::FakeDeviceIo;
using Bytes = std::vector<std::uint8_t>;
using Rig = brinvex::testing::BoardRig<BrinvexV3>;

constexpr std::uint8_t kOk = brinvex::testing::kBoardOk;
constexpr std::uint8_t kBad = brinvex::testing::kBoardBad;

// Builds the expected diagnostic text for an unexpected reply, from the operation's line number
// and the reply id.
std::string stderr_lines(int line, std::uint8_t id) {
    return brinvex::testing::board_diagnostic("brinvexv3\\src\\trellwick", line, id);
}

// The brightness serves as a marker that tells one record from another.
cbor::Device record_with_brightness(std::uint8_t mb) {
    cbor::Device d = config::default_raw_device();
    d.mb = mb;
    return d;
}

// The suite reads this type's members by name, so their names and signatures have to match what it
// uses.
struct V3Case {
    using Device = BrinvexV3;
    // These repeat the values of V3Traits::lines instead of referring to them, so a change made
    // there by mistake does not change the expectation too.
    static constexpr std::string_view source_path = "brinvexv3\\src\\trellwick";
    // get_device_name, get_firmware_version, get_status, debug, get_hall_config, set_key_config,
    // save_key_config, clear_key_config, clear_hall_config, calibration_key, erase_firmware, reset
    static constexpr brinvex::board::OperationLines lines{47, 60, 78, 100, 161, 189, 201, 213, 225, 249, 261, 273};
    static Bytes calibration_keys() { return {0, 2}; }
    // 42 bytes are seven debug records of six bytes, the least that debug accepts.
    static Bytes ok_reply() { return Bytes(42, 1); }
    static Bytes bad_reply() { return Bytes(42, 1); }
    static std::vector<brinvex::testing::BoardOperation<BrinvexV3>> family_operations() {
        using brinvex::SendMode;
        // Drops the value of a successful result, so that operations returning different types fit
        // into one list; errors pass through.
        const auto ignore = [](auto) {};
        return {
            {"debug", [=](BrinvexV3& p) { return p.debug(5).map(ignore); }, {11, {5}}, SendMode::Unpaced, lines.debug,
             nullptr},
            {"get_hall_config", [=](BrinvexV3& p) { return p.get_hall_config().map(ignore); }, {108, {0}},
             SendMode::Paced, lines.get_hall_config, nullptr},
        };
    }
};

}  // namespace
}  // namespace brinvexv3

namespace brinvex::testing {
// Runs the shared suite for this pad; it has to stand in the namespace that defines the suite.
INSTANTIATE_TYPED_TEST_SUITE_P(V3, BoardDeviceSuite, brinvexv3::V3Case);
}  // namespace brinvex::testing

namespace brinvexv3 {
namespace {

// The empty cache is caught before the link is used, so the fake records no event of any kind.
TEST(BrinvexV3KeyConfig, WriteWithNothingCachedSendsNothing) {
    Rig rig;
    auto result = rig.device->set_key_config();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "empty_config");
    EXPECT_TRUE(rig.fake->events().empty());
}

TEST(BrinvexV3KeyConfig, ReadFillsTheCacheAndWriteSendsIt) {
    Rig rig;
    // The reply carries the id that a write would refuse. A configuration read goes by the data
    // alone, so this still succeeds.
    rig.fake->queue_reply(kBad, cbor::encode_device(record_with_brightness(7)));  // any reply id
    ASSERT_TRUE(rig.device->get_key_config());
    ASSERT_TRUE(rig.device->key_config());
    EXPECT_EQ(*rig.device->key_config(), record_with_brightness(7));

    rig.fake->queue_reply(kOk, {});
    ASSERT_TRUE(rig.device->set_key_config());
    const auto requests = rig.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (Packet{100, {}}));
    // The bytes sent are the encoding of the cached record, with nothing edited on the way.
    EXPECT_EQ(requests[1], (Packet{102, cbor::encode_device(record_with_brightness(7))}));
}

// Covers a failed read and then a refused write; the stored record has to survive both.
TEST(BrinvexV3KeyConfig, FailedReadKeepsTheEarlierRecord) {
    Rig rig;
    rig.device->store_key_config(record_with_brightness(9));
    // An empty CBOR map is well formed but lacks the required fields, so the failure comes from
    // decoding and not from the transfer.
    rig.fake->queue_reply(kOk, {0xA0});
    auto read = rig.device->get_key_config();
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().is<DeviceError::ConfigCborParseFailed>());
    EXPECT_EQ(*rig.device->key_config(), record_with_brightness(9));

    rig.fake->queue_reply(kBad, {});
    ::testing::internal::CaptureStderr();
    auto write = rig.device->set_key_config();
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), testing::HasSubstr(stderr_lines(189, kBad)));
    ASSERT_FALSE(write);
    EXPECT_TRUE(write.error().is<DeviceError::UnexceptedResponse>());
    // The request did go out before the reply was refused, so a failed write does not prove that
    // the device received nothing.
    EXPECT_EQ(rig.requests().back(), (Packet{102, cbor::encode_device(record_with_brightness(9))}));
    EXPECT_EQ(*rig.device->key_config(), record_with_brightness(9));
}

// Knowing the firmware version must not alter how the record is read: the SOCD count is still the
// stored 1.
TEST(BrinvexV3KeyConfig, FirmwareVersionChangesNothing) {
    Rig rig;
    rig.fake->queue_reply(kOk, {'0', '.', '1', '.', '2'});
    ASSERT_TRUE(rig.device->get_firmware_version());
    EXPECT_EQ(rig.device->firmware_version(), std::optional<std::string>("0.1.2"));
    rig.fake->queue_reply(kOk, cbor::encode_device(record_with_brightness(3)));
    ASSERT_TRUE(rig.device->get_key_config());
    EXPECT_EQ(rig.device->key_config()->spc, 1);
}

// One byte per Hall key, returned unchanged and whatever the reply id. Three bytes for four keys
// give InvalidPacket, where the two-byte values below give ReadFailed.
TEST(BrinvexV3Live, KeyStates) {
    Rig rig;
    rig.fake->queue_reply(kBad, {0, 1, 2, 0});
    auto states = rig.device->debug_key_state();
    ASSERT_TRUE(states);
    EXPECT_EQ(*states, (std::array<std::uint8_t, 4>{0, 1, 2, 0}));
    EXPECT_EQ(rig.sent(), std::vector<Packet>{(Packet{51, {0}})});

    rig.fake->queue_reply(kOk, {0, 1, 2});
    auto short_states = rig.device->debug_key_state();
    ASSERT_FALSE(short_states);
    EXPECT_TRUE(short_states.error().is<DeviceError::InvalidPacket>());
}

TEST(BrinvexV3Live, Values) {
    Rig rig;
    // Big-endian pairs: the last one, 1 and 0, is 256. Read in the other byte order it would be 1.
    rig.fake->queue_reply(kOk, {0, 1, 0, 2, 0, 3, 1, 0});
    auto values = rig.device->debug_value();
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::array<std::uint16_t, 4>{1, 2, 3, 256}));
    EXPECT_EQ(rig.sent(), std::vector<Packet>{(Packet{50, {0}})});

    // Seven bytes leave the fourth value with half of its pair.
    rig.fake->queue_reply(kOk, Bytes(7, 0));
    auto short_values = rig.device->debug_value();
    ASSERT_FALSE(short_values);
    EXPECT_TRUE(short_values.error().is<DeviceError::ReadFailed>());
}

TEST(BrinvexV3Live, DebugRecords) {
    Rig rig;
    Bytes data;
    // Six bytes a record: 0x01F4 is the ADC value 500, the next two bytes are the linear value r,
    // and 0xC9 = 201 counts half percents, giving 100.5. Only the linear value and the last byte
    // vary, so checking record 6 proves that the reader advances by six bytes.
    for (std::uint8_t r = 0; r < 7; ++r) data.insert(data.end(), {0x01, 0xF4, 0x00, r, 0xC9, static_cast<std::uint8_t>(r % 3)});
    rig.fake->queue_reply(kOk, data);
    auto records = rig.device->debug(0);
    ASSERT_TRUE(records);
    EXPECT_EQ((*records)[6].linear_value, 6);
    EXPECT_EQ((*records)[6].adc_value, 500);
    // A percentage above 100 is passed on and not limited.
    EXPECT_FLOAT_EQ((*records)[6].press_percentage, 100.5F);

    // One byte short of 7 * 6 = 42 fails the whole reply; the six complete records are not
    // returned.
    rig.fake->queue_reply(kOk, Bytes(41, 0));
    auto short_records = rig.device->debug(0);
    ASSERT_FALSE(short_records);
    EXPECT_TRUE(short_records.error().is<DeviceError::ReadFailed>());
}

TEST(BrinvexV3Live, HallRanges) {
    Rig rig;
    // The order on the wire is not the order of the struct: 3200 arrives first and 400 second, yet
    // 400 is the first member of HallRange. The third value, 1600, keeps its place.
    Bytes data = {0x0C, 0x80, 0x01, 0x90, 0x06, 0x40};
    // Four keys of six bytes each; the other three ranges are zero.
    data.resize(24, 0);
    rig.fake->queue_reply(kOk, data);
    auto ranges = rig.device->get_hall_config();
    ASSERT_TRUE(ranges);
    EXPECT_EQ((*ranges)[0], (brinvex::HallRange{400, 3200, 1600}));

    // At 23 bytes the last key is incomplete, and the read fails as a whole.
    data.pop_back();
    rig.fake->queue_reply(kOk, data);
    auto short_ranges = rig.device->get_hall_config();
    ASSERT_FALSE(short_ranges);
    EXPECT_TRUE(short_ranges.error().is<DeviceError::ReadFailed>());
}

TEST(BrinvexV3Live, CalibrationFlags) {
    Rig rig;
    // Any byte other than zero counts as true, so 5 sets the flag as 1 does. The reply id is not
    // checked here either.
    rig.fake->queue_reply(kBad, {0, 5, 0, 1});
    auto flags = rig.device->calibrate_key_status();
    ASSERT_TRUE(flags);
    EXPECT_EQ(*flags, (std::array<bool, 4>{false, true, false, true}));
    EXPECT_EQ(rig.sent(), std::vector<Packet>{(Packet{52, {0}})});

    rig.fake->queue_reply(kOk, {1, 1, 1});
    auto short_flags = rig.device->calibrate_key_status();
    ASSERT_FALSE(short_flags);
    EXPECT_TRUE(short_flags.error().is<DeviceError::InvalidPacket>());
}

}  // namespace
}  // namespace brinvexv3
