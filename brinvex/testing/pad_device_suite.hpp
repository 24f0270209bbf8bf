/*
 * Drives a pad's device object over a scripted FakeDeviceIo and checks the bytes it sends, the
 * errors it returns and the diagnostics it prints. The case type supplies the device class, sample
 * records and expected texts, and PadRig builds a fresh device while keeping a handle on the fake
 * beneath it. Tests queue the replies first, call the device, then inspect the recorded events or
 * the packets rebuilt from them. Reply id 1 plays an Ok answer and id 2 a Bad one. One table of
 * operations lets a single test run both answers against many requests.
 */
#pragma once
// The tests every small pad's device object must pass, written once and instantiated by each family
// with a case type:
//
//     struct Case {
//         using Device = brinvexv2se::Brinvex;
//         static constexpr std::string_view source_path = "brinvexv2se\\src\\brinvex";
//         static constexpr std::string_view log_target = "brinvex3k::brinvex";
//         static constexpr spdlog::level::level_enum write_log_level = spdlog::level::info;
//         static constexpr bool padded_writes = true;
//         static constexpr brinvex::pad::OperationLines lines{...};  // as the diagnostic lines must read
//         static Device::Keyboard keyboard();                          // any valid record
//         static Device::Light light();
//         static std::string light_debug_text();                       // debug text of light()
//     };
//     INSTANTIATE_TYPED_TEST_SUITE_P(SeV2, PadDeviceSuite, Case);

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/device_error.hpp"
#include "brinvex/src/packet.hpp"
#include "brinvex/src/packet_id.hpp"
#include "brinvex/src/pad/record_codec.hpp"
#include "brinvex/testing/fake_device_io.hpp"

namespace brinvex::testing {

// Which of the optional operations a device object offers.
template <class D>
concept ReadsKeyConfig = requires(D& d) { d.get_key_config(); };
template <class D>
concept ReadsLightConfig = requires(D& d) { d.get_light_config(); };
template <class D>
concept SendsPadded = requires(D& d) { d.send_packet_padded(Packet{}); };

// A device wired to its own fake. The device owns the fake, so the raw pointer is valid only while
// the device lives; replacing or resetting device leaves fake dangling.
template <class Device>
struct PadRig {
    PadRig() {
        auto owned = std::make_unique<FakeDeviceIo>();
        // Taken before the move, since owned is empty afterwards. The same object then serves as
        // both the transport and the sleeper, which puts pauses and reports into one event list.
        fake = owned.get();
        device = std::make_unique<Device>(std::move(owned), *fake);
    }
    FakeDeviceIo* fake;
    std::unique_ptr<Device> device;
};

template <class Case>
class PadDeviceSuite : public ::testing::Test {
protected:
    using Device = typename Case::Device;
    using Outcome = std::optional<DeviceError>;  // nothing on success

    // One row of the request table: how to run the operation, the packet id it must send, and what
    // a Bad reply must produce. The line member is the source line printed in the first of two
    // diagnostics; the second is expected one line further on.
    struct Operation {
        const char* name;
        std::function<Outcome(Device&)> run;
        PacketId id;
        int line;
        const char* failure;  // display text of the failure on a Bad reply
    };

    // Drops the value of a successful result, so operations that return names, versions, flags or
    // nothing all fit the one function type in Operation.
    template <class R>
    static Outcome outcome(const R& result) {
        if (result) return std::nullopt;
        return result.error();
    }

    // Every operation that requires an Ok reply, with a cache filled where the write needs one.
    static std::vector<Operation> operations() {
        const auto& l = Case::lines;
        // The 2 in this text is the id of the Bad reply that the test queues, so the two have to
        // change together.
        const char* unexpected = "unexcepted_response, packet_id: 2";
        return {
            {"get_device_name", [](Device& d) { return outcome(d.get_device_name()); }, PacketId::GetDeviceName,
             l.get_device_name, unexpected},
            {"get_firmware_version", [](Device& d) { return outcome(d.get_firmware_version()); },
             PacketId::GetFirmwareVersion, l.get_firmware_version, unexpected},
            {"get_status", [](Device& d) { return outcome(d.get_status()); }, PacketId::GetStatus, l.get_status,
             unexpected},
            {"debug", [](Device& d) { return outcome(d.debug()); }, PacketId::Debug, l.debug, unexpected},
            {"set_key_config",
             [](Device& d) {
                 // Without a cached record the write would end with empty_config before sending
                 // anything, and the row would test neither reply.
                 d.key_config = Case::keyboard();
                 return outcome(d.set_key_config());
             },
             PacketId::SetKeyConfig, l.set_key_config, unexpected},
            {"set_light_config",
             [](Device& d) {
                 d.light_config = Case::light();
                 return outcome(d.set_light_config());
             },
             PacketId::SetLightConfig, l.set_light_config, unexpected},
            {"save_key_config", [](Device& d) { return outcome(d.save_key_config()); }, PacketId::SaveKeyConfig,
             l.save_key_config, unexpected},
            {"save_light_config", [](Device& d) { return outcome(d.save_light_config()); },
             PacketId::SaveLightConfig, l.save_light_config, unexpected},
            {"clear_key_config", [](Device& d) { return outcome(d.clear_key_config()); }, PacketId::ClearKeyConfig,
             l.clear_key_config, unexpected},
            {"clear_light_config", [](Device& d) { return outcome(d.clear_light_config()); },
             PacketId::ClearLightConfig, l.clear_light_config, unexpected},
            {"clear_hall_config", [](Device& d) { return outcome(d.clear_hall_config()); },
             PacketId::ClearHallConfig, l.clear_hall_config, unexpected},
            {"set_middle_point", [](Device& d) { return outcome(d.set_middle_point()); }, PacketId::SetMiddlePoint,
             l.set_middle_point, "在校准轴体时出错"},
            {"calibration_key", [](Device& d) { return outcome(d.calibration_key()); }, PacketId::CalibrationKey,
             l.calibration_key, "在校准轴体时出错"},
            {"erase_firmware", [](Device& d) { return outcome(d.erase_firmware()); }, PacketId::EraseFirmware,
             l.erase_firmware, "数据交互时出错"},
            {"reset", [](Device& d) { return outcome(d.reset()); }, PacketId::Reset, l.reset, unexpected},
        };
    }

    // The data of a configuration write as it must go out.
    static std::vector<std::uint8_t> framed(std::vector<std::uint8_t> cbor) {
        // Zeros are added only up to kPaddedDataSize; a record already that long or longer goes
        // out unchanged, as does each record of a family without padded writes.
        if (Case::padded_writes && cbor.size() < kPaddedDataSize) cbor.resize(kPaddedDataSize, 0);
        return cbor;
    }
};

TYPED_TEST_SUITE_P(PadDeviceSuite);

TYPED_TEST_P(PadDeviceSuite, EveryOperationSendsItsRequestAndNeedsAnOkReply) {
    using Dev = typename TypeParam::Device;
    // The this-> is required: the fixture is a dependent base class inside a typed test, so the
    // plain name would not be looked up there.
    for (const auto& op : this->operations()) {
        SCOPED_TRACE(op.name);
        {
            // Each half gets its own rig, so a cache, event or unread report left by one run
            // cannot affect the next.
            PadRig<Dev> rig;
            // Enough data for every reading operation.
            rig.fake->queue_reply(1, std::vector<std::uint8_t>(40, 0));
            EXPECT_EQ(op.run(*rig.device), std::nullopt);
            const auto sent = rig.fake->sent_packets();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].id, to_u8(op.id));
            // The two configuration writes carry a record as data, so the empty-report check below
            // does not fit them. Their content is compared in
            // ConfigurationWriteSendsTheCachedRecordInTheFamilyFrame.
            const bool carries_record = op.id == PacketId::SetKeyConfig || op.id == PacketId::SetLightConfig;
            if (!carries_record) {
                // One report: 00, the id, a zero length, zeros; then the pause.
                OutputReport report{};
                report[1] = to_u8(op.id);
                EXPECT_EQ(rig.fake->writes(), std::vector<OutputReport>{report});
                // Event 0 is the write itself, so index 1 shows that the pause comes straight
                // after it and before the reply is read.
                EXPECT_EQ(rig.fake->events().at(1).kind, FakeDeviceIo::Event::Kind::Sleep);
            }
        }
        {
            PadRig<Dev> rig;
            rig.fake->queue_reply(2, {0xAB});
            ::testing::internal::CaptureStderr();
            const auto failed = op.run(*rig.device);
            // The capture is closed before the first assertion, so a failing ASSERT cannot leave
            // stderr redirected for later tests.
            const std::string err = ::testing::internal::GetCapturedStderr();
            ASSERT_NE(failed, std::nullopt);
            EXPECT_EQ(failed->to_string(), op.failure);
            const std::string path(TypeParam::source_path);
            // For a line value of 120 the text must begin with "[path:120:13] packet.id = 2", then
            // "[path:121:13] packet.data.hex_dump() = ". Matching only the start leaves the dump's
            // own layout open. Moving those statements in the device source means updating the
            // case's line table.
            EXPECT_THAT(err, ::testing::StartsWith("[" + path + ":" + std::to_string(op.line) + ":13] packet.id = 2\n[" +
                                                   path + ":" + std::to_string(op.line + 1) +
                                                   ":13] packet.data.hex_dump() = "));
        }
    }
}

TYPED_TEST_P(PadDeviceSuite, StatusFlagsComeFromTheFirstFourDataBytes) {
    PadRig<typename TypeParam::Device> rig;
    // The fifth byte is surplus and must not matter: 01 00 01 01 gives true, false, true, true.
    rig.fake->queue_reply(1, {0x01, 0x00, 0x01, 0x01, 0x01});
    auto status = rig.device->get_status();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (DeviceStatus{true, false, true, true}));

    // Any nonzero byte counts as set, so 07 reads as true. The first call used up its reply, which
    // is why the same rig can be reused.
    rig.fake->queue_reply(1, {0x00, 0x07, 0x00, 0x00});
    status = rig.device->get_status();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (DeviceStatus{false, true, false, false}));
}

TYPED_TEST_P(PadDeviceSuite, ShortStatusReplyFailsInsteadOfReadingPastTheData) {
    for (std::size_t length = 0; length < 4; ++length) {
        PadRig<typename TypeParam::Device> rig;
        // The id is Ok and only the length, 0 to 3 bytes, is too small, so the failure has to come
        // from the length check. The report is still full size on the wire, with zeros after the
        // data, and those must not be taken for flags.
        rig.fake->queue_reply(1, std::vector<std::uint8_t>(length, 1));
        auto status = rig.device->get_status();
        ASSERT_FALSE(status) << length;
        EXPECT_TRUE(status.error().template is<DeviceError::ReadFailed>()) << length;
    }
}

TYPED_TEST_P(PadDeviceSuite, ConfigurationWriteWithoutCachedRecordSendsNothing) {
    PadRig<typename TypeParam::Device> rig;
    auto key = rig.device->set_key_config();
    auto light = rig.device->set_light_config();
    ASSERT_FALSE(key);
    ASSERT_FALSE(light);
    EXPECT_EQ(key.error().to_string(), "empty_config");
    EXPECT_EQ(light.error().to_string(), "empty_config");
    // An empty event list rules out pauses, reads and mode switches as well as writes, including
    // any made while the device was constructed.
    EXPECT_TRUE(rig.fake->events().empty());
}

TYPED_TEST_P(PadDeviceSuite, ConfigurationWriteSendsTheCachedRecordInTheFamilyFrame) {
    PadRig<typename TypeParam::Device> rig;
    rig.device->key_config = TypeParam::keyboard();
    rig.device->light_config = TypeParam::light();
    // One empty acknowledgement for each write; both are queued up front and taken in order.
    rig.fake->queue_reply(1, {});
    rig.fake->queue_reply(1, {});
    ASSERT_TRUE(rig.device->set_key_config());
    ASSERT_TRUE(rig.device->set_light_config());

    const auto sent = rig.fake->sent_packets();
    ASSERT_EQ(sent.size(), 2u);
    // The rebuilt packet data includes any padding, so the expected record has to pass through
    // framed as well.
    EXPECT_EQ(sent[0], (Packet{to_u8(PacketId::SetKeyConfig), this->framed(cbor::encode(TypeParam::keyboard()))}));
    EXPECT_EQ(sent[1], (Packet{to_u8(PacketId::SetLightConfig), this->framed(cbor::encode(TypeParam::light()))}));
    // The caches keep what was written.
    EXPECT_EQ(rig.device->key_config, TypeParam::keyboard());
    EXPECT_EQ(rig.device->light_config, TypeParam::light());
}

TYPED_TEST_P(PadDeviceSuite, FailedConfigurationWriteKeepsTheCache) {
    PadRig<typename TypeParam::Device> rig;
    rig.device->light_config = TypeParam::light();
    // Index 0 is the first write of this rig. No reply is queued because the operation must stop
    // at the lost write and report the disconnect.
    rig.fake->fail_write_at(0);
    auto lost = rig.device->set_light_config();
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.error().to_string(), "device_disconnected");
    EXPECT_EQ(rig.device->light_config, TypeParam::light());
}

TYPED_TEST_P(PadDeviceSuite, ConfigurationWriteLogsTheRecordFirst) {
    PadRig<typename TypeParam::Device> rig;
    auto log = spdlog::get(std::string(TypeParam::log_target));
    ASSERT_NE(log, nullptr);
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    // The pattern leaves just the level name and the message, so a case at info level expects a
    // line that begins with "info ", free of time stamps and logger names.
    sink->set_pattern("%l %v");
    const auto level = log->level();
    log->sinks().push_back(sink);
    // Lowering or raising the logger to exactly the expected level lets the message through
    // whatever level was set before; the old level is saved for the restore below.
    log->set_level(TypeParam::write_log_level);

    rig.device->light_config = TypeParam::light();
    rig.fake->queue_reply(1, {});
    ASSERT_TRUE(rig.device->set_light_config());

    // The logger comes from spdlog's registry and outlives this test, while the sink writes to a
    // local stream. The sink was added last, so pop_back removes that one before the stream goes
    // away.
    log->sinks().pop_back();
    log->set_level(level);
    const std::string expected = std::string(spdlog::level::to_string_view(TypeParam::write_log_level).data()) +
                                 " 写入灯光配置：" + TypeParam::light_debug_text();
    EXPECT_THAT(out.str(), ::testing::StartsWith(expected + "\n"));
}

// What the commands that read a configuration themselves rely on: the reply comes back whole,
// acknowledgements included, whatever its id, and decodes with the family's reader.
TYPED_TEST_P(PadDeviceSuite, CommandsReadConfigurationsOverSendAndReadPacket) {
    using Dev = typename TypeParam::Device;
    PadRig<Dev> rig;
    const auto bytes = cbor::encode(TypeParam::keyboard());
    ASSERT_GT(bytes.size(), 61u);  // takes more than one report
    // Id 2 would fail the operations that need an Ok reply; read_packet must hand it over
    // untouched.
    rig.fake->queue_reply(2, bytes);
    ASSERT_TRUE(rig.device->send_packet(Packet{to_u8(PacketId::GetKeyConfig), {}}));
    auto reply = rig.device->read_packet();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, 2);
    EXPECT_EQ(reply->data, bytes);
    auto record = pad::decode_record<typename Dev::Keyboard>(reply->data);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, TypeParam::keyboard());
    const auto sent = rig.fake->sent_packets();
    // Rounds up the data left after the first report's 61 bytes: 125 bytes give (64 + 63) / 64 = 1
    // further report, 126 give 2.
    const std::size_t further_reports = (bytes.size() - 61 + 63) / 64;
    ASSERT_EQ(sent.size(), 1 + further_reports);
    EXPECT_EQ(sent[0], (Packet{to_u8(PacketId::GetKeyConfig), {}}));
    // One acknowledgement is expected for each further report, holding its number as a single data
    // byte and counting from 1. Index 0 is the request itself.
    for (std::size_t k = 1; k < sent.size(); ++k) {
        EXPECT_EQ(sent[k], (Packet{2, {static_cast<std::uint8_t>(k)}}));
    }
}

// A new TYPED_TEST_P must also be named here; GoogleTest reports a defined but unlisted test as an
// error.
REGISTER_TYPED_TEST_SUITE_P(PadDeviceSuite, EveryOperationSendsItsRequestAndNeedsAnOkReply,
                            StatusFlagsComeFromTheFirstFourDataBytes, ShortStatusReplyFailsInsteadOfReadingPastTheData,
                            ConfigurationWriteWithoutCachedRecordSendsNothing,
                            ConfigurationWriteSendsTheCachedRecordInTheFamilyFrame,
                            FailedConfigurationWriteKeepsTheCache, ConfigurationWriteLogsTheRecordFirst,
                            CommandsReadConfigurationsOverSendAndReadPacket);

}  // namespace brinvex::testing
