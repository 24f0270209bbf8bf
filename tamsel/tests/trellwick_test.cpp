/*
 * Runs the keyboard's device object against a scripted transport: a test queues replies, calls an
 * operation, then checks the result together with the packets and events that were recorded. The
 * shared board suite runs first with KeyboardCase, and the later tests cover the
 * firmware-dependent record, live values, hall ranges and calibration flags. Some requests take
 * any reply id, while others turn a wrong one into an error and print diagnostic lines. Reads made
 * of several parts stop at the first part that fails.
 */
#include "tamsel/src/trellwick.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brinvex/testing/board_device_suite.hpp"
#include "brinvex/testing/fake_device_io.hpp"
#include "tamsel/src/cbor.hpp"
#include "tamsel/src/conversions.hpp"

namespace tamsel {
namespace {

using brinvex::Packet;
using brinvex::testing::FakeDeviceIo;
using Bytes = std::vector<std::uint8_t>;
using Kind = FakeDeviceIo::Event::Kind;
using Rig = brinvex::testing::BoardRig<Trellwick>;

// Operations that check the reply id accept kOk and refuse kBad. Tests of the others queue kBad on
// purpose, to show that the id is not looked at.
constexpr std::uint8_t kOk = brinvex::testing::kBoardOk;
constexpr std::uint8_t kBad = brinvex::testing::kBoardBad;

// The version request stays in the rig's log, so a later request is at index 1. ASSERT_TRUE needs
// a void function and leaves only this helper; the calling test continues after a failure.
void set_firmware(Rig& rig, const std::string& version) {
    rig.fake->queue_reply(kOk, Bytes(version.begin(), version.end()));
    ASSERT_TRUE(rig.device->get_firmware_version());
}

// The line is a number from KeyboardTraits::lines, not a position in the present source, so moving
// code does not change the expected text.
std::string stderr_lines(int line, std::uint8_t id) {
    return brinvex::testing::board_diagnostic("tamsel\\src\\trellwick", line, id);
}

// Supplies the shared typed suite with the keyboard's expectations. The line numbers are typed out
// again instead of being taken from KeyboardTraits, so a change there has to be repeated here to
// pass.
struct KeyboardCase {
    using Device = Trellwick;
    static constexpr std::string_view source_path = "tamsel\\src\\trellwick";
    // get_device_name, get_firmware_version, get_status, debug, get_hall_config, set_key_config,
    // save_key_config, clear_key_config, clear_hall_config, calibration_key, erase_firmware, reset
    static constexpr brinvex::board::OperationLines lines{46, 61, 79, 101, 190, 229, 241, 253, 265, 289, 301, 313};
    static Bytes calibration_keys() { return {3, 17}; }
    static Bytes ok_reply() { return {1, 1, 1}; }
    static Bytes bad_reply() { return {0xAB}; }
    // Adds the case of a calibration request with an empty key list to the suite's own operations.
    static std::vector<brinvex::testing::BoardOperation<Trellwick>> family_operations() {
        return {
            {"calibration_key of no keys", [](Trellwick& t) { return t.calibration_key({}); }, {9, {}},
             brinvex::SendMode::Paced, lines.calibration_key, "校准轴体出错"},
        };
    }
};

}  // namespace
}  // namespace tamsel

namespace brinvex::testing {
// The macro refers to state that the suite keeps in its own namespace, which is why the tamsel
// namespaces are closed before it and reopened after it.
INSTANTIATE_TYPED_TEST_SUITE_P(Keyboard, BoardDeviceSuite, tamsel::KeyboardCase);
}  // namespace brinvex::testing

namespace tamsel {
namespace {

TEST(TrellwickFirmware, VersionSelectsTheRecordForm) {
    struct Case {
        const char* version;
        bool old;
    };
    // The comparison is exact: a trailing space is enough to select the current form. Each case
    // gets its own rig, so no flag carries over.
    for (const Case c : {Case{"0.1.2", true}, Case{"0.1.3", false}, Case{"0.1.2 ", false}, Case{"", false}}) {
        Rig rig;
        set_firmware(rig, c.version);
        EXPECT_EQ(rig.device->firmware_version(), std::optional<std::string>(c.version));
        EXPECT_EQ(rig.device->old_firmware(), c.old) << c.version;
    }
}

TEST(TrellwickFirmware, FailedReadKeepsVersionAndFlag) {
    Rig rig;
    set_firmware(rig, "0.1.2");
    // The reply id is right, but 0xFF never occurs in valid UTF-8, so the read fails while the
    // text is decoded.
    rig.fake->queue_reply(kOk, {'0', '.', 0xFF});
    auto bad_text = rig.device->get_firmware_version();
    ASSERT_FALSE(bad_text);
    EXPECT_TRUE(bad_text.error().is<DeviceError::Utf8Error>());

    // The second failure comes from the reply id. Capturing stderr keeps its diagnostic out of the
    // test output.
    rig.fake->queue_reply(kBad, {'1'});
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(rig.device->get_firmware_version());
    ::testing::internal::GetCapturedStderr();

    // Both failures leave the version and the flag from the first successful read, so the record
    // form does not change.
    EXPECT_EQ(rig.device->firmware_version(), std::optional<std::string>("0.1.2"));
    EXPECT_TRUE(rig.device->old_firmware());
}

// Pair i is {i, i + 1}, so sample_config(5) holds the first five pairs of sample_config(7). The
// changed travel on key 1 shows that the reply was used and not a default.
config::Device sample_config(std::size_t socd_pairs) {
    config::Device d = config::device_from_raw(config::default_raw_device());
    d.keys[1].press_percentage = 99;
    for (std::size_t i = 0; i < socd_pairs; ++i) {
        d.socd_key_pairs.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i + 1)});
    }
    return d;
}

TEST(TrellwickKeyConfig, ReadTakesAnyReplyId) {
    Rig rig;
    // Reading the configuration ignores the reply id, so even kBad with a valid record succeeds.
    rig.fake->queue_reply(kBad, cbor::encode_device(config::device_to_raw(sample_config(2))));
    auto config = rig.device->get_key_config();
    ASSERT_TRUE(config) << config.error().debug();
    EXPECT_EQ(*config, sample_config(2));
    EXPECT_EQ(rig.requests(), std::vector<Packet>{(Packet{100, {}})});
}

TEST(TrellwickKeyConfig, ReadInTheFormTheFlagSelects) {
    const Bytes current = cbor::encode_device(config::device_to_raw(sample_config(2)));
    const Bytes old = cbor::encode_device_old(config::device_to_raw_old(sample_config(2)));

    Rig fresh;  // no version read yet: the current form
    fresh.fake->queue_reply(kOk, old);
    // The flag starts out false, so the current decoder is used and fails on the older record,
    // which lacks spc and so.
    auto missing = fresh.device->get_key_config();
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().is<DeviceError::ConfigCborParseFailed>());
    EXPECT_EQ(missing.error().to_string(), "config_cbor_parse_failed");

    Rig older;
    set_firmware(older, "0.1.2");
    // With the flag set both replies succeed: the older decoder skips the pair entries of a
    // current record, and the result has no pairs either way.
    for (const Bytes& reply : {old, current}) {
        older.fake->queue_reply(kOk, reply);
        auto config = older.device->get_key_config();
        ASSERT_TRUE(config) << config.error().debug();
        EXPECT_EQ(*config, sample_config(0));
    }
}

TEST(TrellwickKeyConfig, GarbageIsAParseFailure) {
    Rig rig;
    // Announces a map of one entry and a one-character key, then ends before that character.
    rig.fake->queue_reply(kOk, {0xA1, 0x61});
    auto config = rig.device->get_key_config();
    ASSERT_FALSE(config);
    EXPECT_TRUE(config.error().is<DeviceError::ConfigCborParseFailed>());
}

TEST(TrellwickKeyConfig, WriteKeepsAtMostFivePairs) {
    Rig rig;
    rig.fake->queue_reply(kOk, {});
    ASSERT_TRUE(rig.device->set_key_config(sample_config(7)));
    const auto sent = rig.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 102);
    // Seven pairs were given, yet the bytes equal a record made from five, and the write still
    // succeeds.
    EXPECT_EQ(sent[0].data, cbor::encode_device(config::device_to_raw(sample_config(5))));
    // Paced: a pause after every report of the long frame.
    const std::size_t reports = 1 + (sent[0].data.size() + 3 - 64 + 62) / 63;
    std::vector<Kind> expected;
    for (std::size_t i = 0; i < reports; ++i) {
        expected.push_back(Kind::Write);
        expected.push_back(Kind::Sleep);
    }
    // The reply is read once, after the last report and its pause.
    expected.push_back(Kind::Read);
    EXPECT_EQ(rig.kinds(), expected);
}

TEST(TrellwickKeyConfig, WriteWithTheOldFlagDropsThePairs) {
    Rig rig;
    set_firmware(rig, "0.1.2");
    rig.fake->queue_reply(kOk, {});
    ASSERT_TRUE(rig.device->set_key_config(sample_config(3)));
    const auto sent = rig.requests();
    // The first request is the version read made by set_firmware; the second carries the record.
    ASSERT_EQ(sent.size(), 2u);
    // Three pairs were given, but the bytes match a configuration without pairs.
    EXPECT_EQ(sent[1].data, cbor::encode_device_old(config::device_to_raw_old(sample_config(0))));
}

TEST(TrellwickKeyConfig, WriteNeedsOk) {
    Rig rig;
    rig.fake->queue_reply(kBad, {});
    ::testing::internal::CaptureStderr();
    auto result = rig.device->set_key_config(sample_config(0));
    // 229 is the line KeyboardTraits lists for set_key_config.
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), testing::HasSubstr(stderr_lines(229, kBad)));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<DeviceError::UnexceptedResponse>());
}

// The parentheses ask for n copies; braces would select the initializer-list constructor.
Bytes filled(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

// One 6-byte Debug record for key k: adc 1000 + k, linear k, press 2k, state k % 3.
Bytes debug_records(std::size_t first_key, std::size_t count) {
    Bytes out;
    for (std::size_t k = first_key; k < first_key + count; ++k) {
        // Sent high byte first: key 24 has adc 1024, which becomes the bytes 4 and 0. Doubling the
        // press value stays within a byte for the 64 keys, reaching 126 at most.
        const auto adc = static_cast<std::uint16_t>(1000 + k);
        out.insert(out.end(), {static_cast<std::uint8_t>(adc >> 8), static_cast<std::uint8_t>(adc), 0,
                               static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(2 * k),
                               static_cast<std::uint8_t>(k % 3)});
    }
    return out;
}

TEST(TrellwickLive, KeyStatesInTwoParts) {
    Rig rig;
    // The markers sit at the outer ends of the two parts, so the checks at 0, 31, 32 and 63 would
    // catch a part stored at a wrong offset.
    Bytes first = filled(32, 1);
    first[0] = 0;
    Bytes second = filled(32, 2);
    second[31] = 0;
    rig.fake->queue_reply(kBad, first);  // any reply id
    rig.fake->queue_reply(kOk, second);
    auto states = rig.device->debug_key_state();
    ASSERT_TRUE(states);
    EXPECT_EQ((*states)[0], 0);
    EXPECT_EQ((*states)[31], 1);
    EXPECT_EQ((*states)[32], 2);
    EXPECT_EQ((*states)[63], 0);
    EXPECT_EQ(rig.sent(), (std::vector<Packet>{{51, {0}}, {51, {1}}}));
}

TEST(TrellwickLive, KeyStateFailuresStopTheSeries) {
    Bytes bad_state = filled(32, 0);
    bad_state[7] = 3;
    // The first parts fail for different reasons: state 3 is above the highest valid state, 2, and
    // 31 bytes are one too few. The second reply stays queued, and the single request shows that
    // the series ended.
    for (const Bytes& first : {bad_state, filled(31, 0)}) {
        Rig rig;
        rig.fake->queue_reply(kOk, first);
        rig.fake->queue_reply(kOk, filled(32, 0));
        auto states = rig.device->debug_key_state();
        ASSERT_FALSE(states);
        EXPECT_TRUE(states.error().is<DeviceError::InvalidPacket>());
        EXPECT_EQ(rig.sent(), (std::vector<Packet>{{51, {0}}}));
    }
}

TEST(TrellwickLive, LiveValuesInThreeParts) {
    Rig rig;
    // Values are two bytes, high byte first, so 60 bytes carry 30 keys. The parts hold 30, 30 and
    // 4 keys; bytes 6 and 7 of the last one belong to key 60 + 3 = 63.
    Bytes part0 = filled(60, 0);
    part0[0] = 0x12;
    part0[1] = 0x34;
    Bytes part2 = filled(8, 0);
    part2[6] = 0xFF;
    part2[7] = 0xFE;
    rig.fake->queue_reply(kOk, part0);
    rig.fake->queue_reply(kBad, filled(60, 1));
    rig.fake->queue_reply(kOk, part2);
    auto values = rig.device->debug_value();
    ASSERT_TRUE(values);
    EXPECT_EQ((*values)[0], 0x1234);
    EXPECT_EQ((*values)[30], 0x0101);
    EXPECT_EQ((*values)[63], 0xFFFE);
    EXPECT_EQ(rig.sent(), (std::vector<Packet>{{50, {0}}, {50, {1}}, {50, {2}}}));
}

TEST(TrellwickLive, LiveValueShortReplies) {
    struct Case {
        std::vector<Bytes> replies;
        std::size_t requests;
    };
    // 59 and 7 bytes are each one short of a full part. The request count shows where the series
    // stopped: at once, or only at the third part.
    for (const auto& c : {Case{{filled(59, 0)}, 1}, Case{{filled(60, 0), filled(60, 0), filled(7, 0)}, 3}}) {
        Rig rig;
        for (const auto& r : c.replies) rig.fake->queue_reply(kOk, r);
        auto values = rig.device->debug_value();
        ASSERT_FALSE(values);
        EXPECT_TRUE(values.error().is<DeviceError::ReadFailed>());
        EXPECT_EQ(rig.sent().size(), c.requests);
    }
}

TEST(TrellwickLive, DebugPartIsUnpaced) {
    Rig rig;
    rig.fake->queue_reply(kOk, debug_records(24, 8));
    auto records = rig.device->debug_part(3);
    ASSERT_TRUE(records);
    EXPECT_EQ(rig.sent(), std::vector<Packet>{(Packet{11, {3}})});
    // No Sleep between the events: this request is sent without the pause that follows the reports
    // of a configuration write.
    EXPECT_EQ(rig.kinds(), (std::vector{Kind::Write, Kind::Read}));
    EXPECT_EQ((*records)[0].adc_value, 1024);
    EXPECT_EQ((*records)[7].linear_value, 31);
    // The press byte for key 31 is 62, in half-percent steps, which gives 31.0.
    EXPECT_FLOAT_EQ((*records)[7].press_percentage, 31.0F);
    EXPECT_EQ((*records)[7].key_state, 31 % 3);
}

TEST(TrellwickLive, DebugPartFailures) {
    Bytes short_data = debug_records(0, 8);
    short_data.pop_back();
    Bytes bad_state = debug_records(0, 8);
    // Byte 5 is the state of the first record. The reply is also one byte short at its end, so
    // getting InvalidPacket and not ReadFailed shows that the bad state is met before the
    // shortage.
    bad_state[5] = 3;
    bad_state.pop_back();

    Rig short_rig;
    short_rig.fake->queue_reply(kOk, short_data);
    auto r1 = short_rig.device->debug_part(0);
    ASSERT_FALSE(r1);
    EXPECT_TRUE(r1.error().is<DeviceError::ReadFailed>());

    Rig state_rig;
    state_rig.fake->queue_reply(kOk, bad_state);
    auto r2 = state_rig.device->debug_part(0);
    ASSERT_FALSE(r2);
    EXPECT_TRUE(r2.error().is<DeviceError::InvalidPacket>());

    Rig id_rig;
    // Unlike the key-state and live-value reads, the debug request insists on the ok id, even with
    // complete data.
    id_rig.fake->queue_reply(kBad, debug_records(0, 8));
    ::testing::internal::CaptureStderr();
    auto r3 = id_rig.device->debug_part(0);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), testing::HasSubstr(stderr_lines(101, kBad)));
    ASSERT_FALSE(r3);
    EXPECT_TRUE(r3.error().is<DeviceError::UnexceptedResponse>());
}

TEST(TrellwickLive, DebugRunsTheEightParts) {
    Rig rig;
    for (std::size_t p = 0; p < 8; ++p) rig.fake->queue_reply(kOk, debug_records(8 * p, 8));
    auto records = rig.device->debug();
    ASSERT_TRUE(records);
    // Each adc value encodes its key index, so parts put together in the wrong order would fail
    // here.
    for (std::size_t k = 0; k < 64; ++k) EXPECT_EQ((*records)[k].adc_value, 1000 + k);
    const auto sent = rig.sent();
    ASSERT_EQ(sent.size(), 8u);
    for (std::uint8_t p = 0; p < 8; ++p) EXPECT_EQ(sent[p], (Packet{11, {p}}));
}

TEST(TrellwickLive, DebugStopsAtTheFirstFailingPart) {
    Rig rig;
    rig.fake->queue_reply(kOk, debug_records(0, 8));
    rig.fake->queue_reply(kOk, debug_records(8, 8));
    // Ten bytes hold one whole record and part of a second, so the third part fails. The fourth
    // reply is never asked for, which leaves three requests.
    rig.fake->queue_reply(kOk, filled(10, 0));
    rig.fake->queue_reply(kOk, debug_records(24, 8));
    auto records = rig.device->debug();
    ASSERT_FALSE(records);
    EXPECT_TRUE(records.error().is<DeviceError::ReadFailed>());
    EXPECT_EQ(rig.sent().size(), 3u);
}

Bytes hall_part(std::size_t p) {
    Bytes out;
    for (std::size_t r = 0; r < 8; ++r) {
        const auto k = static_cast<std::uint8_t>(8 * p + r);
        // Three two-byte words per key, high byte first; the low bytes carry the key index.
        out.insert(out.end(), {0x0C, k, 0x01, k, 0x06, k});
    }
    return out;
}

TEST(TrellwickLive, HallRangesInEightParts) {
    Rig rig;
    for (std::size_t p = 0; p < 8; ++p) rig.fake->queue_reply(kOk, hall_part(p));
    auto ranges = rig.device->get_hall_config();
    ASSERT_TRUE(ranges);
    // The reply's second word fills the first member: 0x0C00, 0x0100, 0x0600 on the wire become
    // 0x0100, 0x0C00, 0x0600. For key 63 the low byte is 0x3F.
    EXPECT_EQ((*ranges)[0], (brinvex::HallRange{0x0100, 0x0C00, 0x0600}));
    EXPECT_EQ((*ranges)[63], (brinvex::HallRange{0x013F, 0x0C3F, 0x063F}));
    const auto sent = rig.sent();
    ASSERT_EQ(sent.size(), 8u);
    for (std::uint8_t p = 0; p < 8; ++p) EXPECT_EQ(sent[p], (Packet{108, {p}}));
}

TEST(TrellwickLive, HallRangeFailuresStopTheSeries) {
    Rig short_rig;
    short_rig.fake->queue_reply(kOk, hall_part(0));
    Bytes short_part = hall_part(1);
    short_part.pop_back();
    short_rig.fake->queue_reply(kOk, short_part);
    short_rig.fake->queue_reply(kOk, hall_part(2));
    auto r1 = short_rig.device->get_hall_config();
    ASSERT_FALSE(r1);
    EXPECT_TRUE(r1.error().is<DeviceError::ReadFailed>());
    // The second part is one byte short, so the third reply stays queued.
    EXPECT_EQ(short_rig.sent().size(), 2u);

    Rig id_rig;
    id_rig.fake->queue_reply(kBad, hall_part(0));
    ::testing::internal::CaptureStderr();
    auto r2 = id_rig.device->get_hall_config();
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), testing::HasSubstr(stderr_lines(190, kBad)));
    ASSERT_FALSE(r2);
    EXPECT_TRUE(r2.error().is<DeviceError::UnexceptedResponse>());
    EXPECT_EQ(id_rig.sent().size(), 1u);
}

TEST(TrellwickLive, CalibrationFlags) {
    Rig rig;
    Bytes first = filled(32, 0);
    // Any nonzero byte counts as set, not just 1. The kBad id on this part is accepted as well.
    first[4] = 7;
    rig.fake->queue_reply(kBad, first);
    rig.fake->queue_reply(kOk, filled(32, 1));
    auto flags = rig.device->calibrate_key_status();
    ASSERT_TRUE(flags);
    EXPECT_FALSE((*flags)[0]);
    EXPECT_TRUE((*flags)[4]);
    EXPECT_TRUE((*flags)[32]);
    EXPECT_EQ(rig.sent(), (std::vector<Packet>{{52, {0}}, {52, {1}}}));

    Rig short_rig;
    short_rig.fake->queue_reply(kOk, filled(31, 1));
    auto short_flags = short_rig.device->calibrate_key_status();
    ASSERT_FALSE(short_flags);
    // A short flag part is an InvalidPacket, as with key states, whereas short live values and
    // hall ranges give ReadFailed.
    EXPECT_TRUE(short_flags.error().is<DeviceError::InvalidPacket>());
    EXPECT_EQ(short_rig.sent().size(), 1u);
}

}  // namespace
}  // namespace tamsel
