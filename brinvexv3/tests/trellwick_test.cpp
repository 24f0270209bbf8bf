#include "brinvexv3/src/trellwick.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brinvex/testing/fake_device_io.hpp"
#include "brinvexv3/src/conversions.hpp"

namespace brinvexv3 {
namespace {

using brinvex::Packet;
using brinvex::testing::FakeDeviceIo;
using Bytes = std::vector<std::uint8_t>;
using Kind = FakeDeviceIo::Event::Kind;

constexpr std::uint8_t kOk = 1;
constexpr std::uint8_t kBad = 2;

struct Rig {
    Rig() {
        auto owned = std::make_unique<FakeDeviceIo>();
        fake = owned.get();
        pad = std::make_unique<BrinvexV3>(std::move(owned), *fake);
    }
    std::vector<Packet> sent() const { return fake->sent_packets(); }
    // Without the acknowledgements of long replies.
    std::vector<Packet> requests() const {
        std::vector<Packet> out;
        for (auto& p : sent()) {
            if (p.id != kOk && p.id != kBad) out.push_back(p);
        }
        return out;
    }
    std::vector<Kind> kinds() const {
        std::vector<Kind> out;
        for (const auto& e : fake->events()) out.push_back(e.kind);
        return out;
    }
    FakeDeviceIo* fake;
    std::unique_ptr<BrinvexV3> pad;
};

std::string stderr_lines(int line, std::uint8_t id) {
    return "[brinvexv3\\src\\trellwick:" + std::to_string(line) + ":13] packet.id = " + std::to_string(id) +
           "\n[brinvexv3\\src\\trellwick:" + std::to_string(line + 1) + ":13] packet.data.hex_dump() = ";
}

cbor::Device record_with_brightness(std::uint8_t mb) {
    cbor::Device d = config::default_raw_device();
    d.mb = mb;
    return d;
}

struct CommandCase {
    const char* name;
    std::function<brinvex::Status(BrinvexV3&)> run;
    Packet request;
    brinvex::SendMode mode;
    int line;
    const char* other_text;
};

std::vector<CommandCase> command_cases() {
    using brinvex::SendMode;
    static const Bytes keys = {0, 2};
    const auto ignore = [](auto) {};
    return {
        {"get_status", [=](BrinvexV3& p) { return p.get_status().map(ignore); }, {16, {}}, SendMode::Paced, 78, nullptr},
        {"reset", [](BrinvexV3& p) { return p.reset(); }, {15, {}}, SendMode::Paced, 273, nullptr},
        {"erase_firmware", [](BrinvexV3& p) { return p.erase_firmware(); }, {10, {}}, SendMode::Paced, 261,
         "数据交互时出错"},
        {"calibration_key", [](BrinvexV3& p) { return p.calibration_key(keys); }, {9, {0, 2}}, SendMode::Paced, 249,
         "校准轴体出错"},
        {"get_device_name", [](BrinvexV3& p) { return p.get_device_name(); }, {8, {}}, SendMode::Paced, 47, nullptr},
        {"get_firmware_version", [](BrinvexV3& p) { return p.get_firmware_version(); }, {7, {}}, SendMode::Paced, 60,
         nullptr},
        {"save_key_config", [](BrinvexV3& p) { return p.save_key_config(); }, {104, {}}, SendMode::Paced, 201, nullptr},
        {"clear_key_config", [](BrinvexV3& p) { return p.clear_key_config(); }, {106, {}}, SendMode::Paced, 213,
         nullptr},
        {"clear_hall_config", [](BrinvexV3& p) { return p.clear_hall_config(); }, {109, {}}, SendMode::Paced, 225,
         nullptr},
        {"debug", [=](BrinvexV3& p) { return p.debug(5).map(ignore); }, {11, {5}}, SendMode::Unpaced, 100, nullptr},
        {"get_hall_config", [=](BrinvexV3& p) { return p.get_hall_config().map(ignore); }, {108, {0}},
         SendMode::Paced, 161, nullptr},
    };
}

TEST(BrinvexV3Commands, RequestAndSuccess) {
    for (const auto& c : command_cases()) {
        Rig rig;
        rig.fake->queue_reply(kOk, Bytes(42, 1));
        auto result = c.run(*rig.pad);
        EXPECT_TRUE(result) << c.name << ": " << result.error().debug();
        EXPECT_EQ(rig.sent(), std::vector<Packet>{c.request}) << c.name;
        const auto expected = c.mode == brinvex::SendMode::Unpaced ? std::vector{Kind::Write, Kind::Read}
                                                                    : std::vector{Kind::Write, Kind::Sleep, Kind::Read};
        EXPECT_EQ(rig.kinds(), expected) << c.name;
    }
}

TEST(BrinvexV3Commands, ReplyOtherThanOk) {
    for (const auto& c : command_cases()) {
        Rig rig;
        rig.fake->queue_reply(kBad, Bytes(42, 1));
        ::testing::internal::CaptureStderr();
        auto result = c.run(*rig.pad);
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(result) << c.name;
        EXPECT_THAT(err, testing::HasSubstr(stderr_lines(c.line, kBad))) << c.name;
        if (c.other_text != nullptr) {
            EXPECT_EQ(result.error().to_string(), c.other_text) << c.name;
        } else {
            EXPECT_TRUE(result.error().is<DeviceError::UnexceptedResponse>()) << c.name;
        }
    }
}

TEST(BrinvexV3Status, FlagsAndShortReply) {
    Rig rig;
    rig.fake->queue_reply(kOk, {0x00, 0x01, 0x01});
    auto status = rig.pad->get_status();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (brinvex::DeviceStatus{false, std::nullopt, true, true}));

    rig.fake->queue_reply(kOk, {0x01});
    auto short_reply = rig.pad->get_status();
    ASSERT_FALSE(short_reply);
    EXPECT_TRUE(short_reply.error().is<DeviceError::InvalidPacket>());
}

TEST(BrinvexV3KeyConfig, WriteWithNothingCachedSendsNothing) {
    Rig rig;
    auto result = rig.pad->set_key_config();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "empty_config");
    EXPECT_TRUE(rig.fake->events().empty());
}

TEST(BrinvexV3KeyConfig, ReadFillsTheCacheAndWriteSendsIt) {
    Rig rig;
    rig.fake->queue_reply(kBad, cbor::encode_device(record_with_brightness(7)));  // any reply id
    ASSERT_TRUE(rig.pad->get_key_config());
    ASSERT_TRUE(rig.pad->key_config());
    EXPECT_EQ(*rig.pad->key_config(), record_with_brightness(7));

    rig.fake->queue_reply(kOk, {});
    ASSERT_TRUE(rig.pad->set_key_config());
    const auto requests = rig.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (Packet{100, {}}));
    EXPECT_EQ(requests[1], (Packet{102, cbor::encode_device(record_with_brightness(7))}));
}

TEST(BrinvexV3KeyConfig, FailedReadKeepsTheEarlierRecord) {
    Rig rig;
    rig.pad->store_key_config(record_with_brightness(9));
    rig.fake->queue_reply(kOk, {0xA0});
    auto read = rig.pad->get_key_config();
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().is<DeviceError::ConfigCborParseFailed>());
    EXPECT_EQ(*rig.pad->key_config(), record_with_brightness(9));

    rig.fake->queue_reply(kBad, {});
    ::testing::internal::CaptureStderr();
    auto write = rig.pad->set_key_config();
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), testing::HasSubstr(stderr_lines(189, kBad)));
    ASSERT_FALSE(write);
    EXPECT_TRUE(write.error().is<DeviceError::UnexceptedResponse>());
    EXPECT_EQ(rig.requests().back(), (Packet{102, cbor::encode_device(record_with_brightness(9))}));
    EXPECT_EQ(*rig.pad->key_config(), record_with_brightness(9));
}

TEST(BrinvexV3KeyConfig, FirmwareVersionChangesNothing) {
    Rig rig;
    rig.fake->queue_reply(kOk, {'0', '.', '1', '.', '2'});
    ASSERT_TRUE(rig.pad->get_firmware_version());
    EXPECT_EQ(rig.pad->firmware_version(), std::optional<std::string>("0.1.2"));
    rig.fake->queue_reply(kOk, cbor::encode_device(record_with_brightness(3)));
    ASSERT_TRUE(rig.pad->get_key_config());
    EXPECT_EQ(rig.pad->key_config()->spc, 1);
}

TEST(BrinvexV3Live, KeyStates) {
    Rig rig;
    rig.fake->queue_reply(kBad, {0, 1, 2, 0});
    auto states = rig.pad->debug_key_state();
    ASSERT_TRUE(states);
    EXPECT_EQ(*states, (std::array<std::uint8_t, 4>{0, 1, 2, 0}));
    EXPECT_EQ(rig.sent(), std::vector<Packet>{(Packet{51, {0}})});

    rig.fake->queue_reply(kOk, {0, 1, 2});
    auto short_states = rig.pad->debug_key_state();
    ASSERT_FALSE(short_states);
    EXPECT_TRUE(short_states.error().is<DeviceError::InvalidPacket>());
}

TEST(BrinvexV3Live, Values) {
    Rig rig;
    rig.fake->queue_reply(kOk, {0, 1, 0, 2, 0, 3, 1, 0});
    auto values = rig.pad->debug_value();
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::array<std::uint16_t, 4>{1, 2, 3, 256}));
    EXPECT_EQ(rig.sent(), std::vector<Packet>{(Packet{50, {0}})});

    rig.fake->queue_reply(kOk, Bytes(7, 0));
    auto short_values = rig.pad->debug_value();
    ASSERT_FALSE(short_values);
    EXPECT_TRUE(short_values.error().is<DeviceError::ReadFailed>());
}

TEST(BrinvexV3Live, DebugRecords) {
    Rig rig;
    Bytes data;
    for (std::uint8_t r = 0; r < 7; ++r) data.insert(data.end(), {0x01, 0xF4, 0x00, r, 0xC9, static_cast<std::uint8_t>(r % 3)});
    rig.fake->queue_reply(kOk, data);
    auto records = rig.pad->debug(0);
    ASSERT_TRUE(records);
    EXPECT_EQ((*records)[6].linear_value, 6);
    EXPECT_EQ((*records)[6].adc_value, 500);
    EXPECT_FLOAT_EQ((*records)[6].press_percentage, 100.5F);

    rig.fake->queue_reply(kOk, Bytes(41, 0));
    auto short_records = rig.pad->debug(0);
    ASSERT_FALSE(short_records);
    EXPECT_TRUE(short_records.error().is<DeviceError::ReadFailed>());
}

TEST(BrinvexV3Live, HallRanges) {
    Rig rig;
    Bytes data = {0x0C, 0x80, 0x01, 0x90, 0x06, 0x40};
    data.resize(24, 0);
    rig.fake->queue_reply(kOk, data);
    auto ranges = rig.pad->get_hall_config();
    ASSERT_TRUE(ranges);
    EXPECT_EQ((*ranges)[0], (brinvex::HallRange{400, 3200, 1600}));

    data.pop_back();
    rig.fake->queue_reply(kOk, data);
    auto short_ranges = rig.pad->get_hall_config();
    ASSERT_FALSE(short_ranges);
    EXPECT_TRUE(short_ranges.error().is<DeviceError::ReadFailed>());
}

TEST(BrinvexV3Live, CalibrationFlags) {
    Rig rig;
    rig.fake->queue_reply(kBad, {0, 5, 0, 1});
    auto flags = rig.pad->calibrate_key_status();
    ASSERT_TRUE(flags);
    EXPECT_EQ(*flags, (std::array<bool, 4>{false, true, false, true}));
    EXPECT_EQ(rig.sent(), std::vector<Packet>{(Packet{52, {0}})});

    rig.fake->queue_reply(kOk, {1, 1, 1});
    auto short_flags = rig.pad->calibrate_key_status();
    ASSERT_FALSE(short_flags);
    EXPECT_TRUE(short_flags.error().is<DeviceError::InvalidPacket>());
}

}  // namespace
}  // namespace brinvexv3
