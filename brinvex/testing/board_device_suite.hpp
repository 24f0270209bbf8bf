/*
 * Drives a device object against a fake transport and checks what it sends, when it sleeps and
 * which error it reports. BoardRig wires the two together, and operations() tabulates single
 * requests, the shared ones followed by the family's, for two tests to loop over; the other tests
 * probe transport faults, status decoding and the stored name. A reply has to be queued on the
 * fake before the device call that consumes it. The loops build a new rig each round, so recorded
 * packets and events belong to one operation.
 */
#pragma once
// The tests the 64-key keyboard's and the v3 pad's device objects must both pass, written once and
// instantiated by each family with a case type:
//
//     struct Case {
//         using Device = tamsel::Trellwick;
//         static constexpr std::string_view source_path = "tamsel\\src\\trellwick";
//         static constexpr brinvex::board::OperationLines lines{...};  // as the diagnostic lines must read
//         static std::vector<std::uint8_t> calibration_keys();          // keys for calibration_key
//         static std::vector<std::uint8_t> ok_reply();                  // data of the Ok replies
//         static std::vector<std::uint8_t> bad_reply();                 // data of the other replies
//         static std::vector<BoardOperation<Device>> family_operations();  // further single requests
//     };
//     INSTANTIATE_TYPED_TEST_SUITE_P(Keyboard, BoardDeviceSuite, Case);
//
// BoardRig is the fixture of the families' own device tests as well.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brinvex/src/board/board_device.hpp"
#include "brinvex/src/device_error.hpp"
#include "brinvex/src/device_link.hpp"
#include "brinvex/src/packet.hpp"
#include "brinvex/src/records.hpp"
#include "brinvex/testing/fake_device_io.hpp"

namespace brinvex::testing {

// Packet ids of the replies the tests queue. BoardRig::requests() also drops sent packets with
// these ids, so a real request numbered 1 or 2 would vanish from its result.
inline constexpr std::uint8_t kBoardOk = 1;
inline constexpr std::uint8_t kBoardBad = 2;

// The device owns the fake through the unique_ptr, and `fake` merely observes it: it must not be
// used once `device` is reset or replaced.
template <class Device>
struct BoardRig {
    BoardRig() {
        auto owned = std::make_unique<FakeDeviceIo>();
        // The raw pointer has to be taken before the move, which leaves `owned` null. The
        // constructor then gets the same object twice, as the owned transport and by reference.
        fake = owned.get();
        device = std::make_unique<Device>(std::move(owned), *fake);
    }
    std::vector<Packet> sent() const { return fake->sent_packets(); }
    // Without the acknowledgements of long replies.
    std::vector<Packet> requests() const {
        std::vector<Packet> out;
        for (auto& p : sent()) {
            if (p.id != kBoardOk && p.id != kBoardBad) out.push_back(p);
        }
        return out;
    }
    std::vector<FakeDeviceIo::Event::Kind> kinds() const {
        std::vector<FakeDeviceIo::Event::Kind> out;
        for (const auto& e : fake->events()) out.push_back(e.kind);
        return out;
    }
    FakeDeviceIo* fake;
    std::unique_ptr<Device> device;
};

// The start of the two standard-error lines of an unexpected reply.
inline std::string board_diagnostic(std::string_view source_path, int line, std::uint8_t id) {
    const std::string path(source_path);
    return "[" + path + ":" + std::to_string(line) + ":13] packet.id = " + std::to_string(id) + "\n[" + path + ":" +
           std::to_string(line + 1) + ":13] packet.data.hex_dump() = ";
}

// An operation that is one request needing an Ok reply.
template <class Device>
struct BoardOperation {
    const char* name;
    std::function<Status(Device&)> run;
    // The one packet the operation must send, compared whole, id and data.
    Packet request;
    SendMode mode;
    // Line of the first diagnostic within Case::source_path; it has to be updated whenever that
    // statement moves in the device's source.
    int line;
    // Null means the failure must be UnexceptedResponse carrying the reply packet; otherwise it
    // must be Other with exactly this text.
    const char* other_text;  // the failure text in place of UnexceptedResponse
};

template <class Case>
class BoardDeviceSuite : public ::testing::Test {
protected:
    using Device = typename Case::Device;

    static std::vector<BoardOperation<Device>> operations() {
        const auto& l = Case::lines;
        // Fetched once, so the request expected and the argument passed hold the same keys. The
        // lambda captures a copy because it outlives this function.
        const auto keys = Case::calibration_keys();
        // Drops the decoded status, so that get_status fits the common Status signature of `run`.
        const auto ignore = [](auto) {};
        std::vector<BoardOperation<Device>> ops = {
            {"reset", [](Device& d) { return d.reset(); }, {15, {}}, SendMode::Paced, l.reset, nullptr},
            {"save_key_config", [](Device& d) { return d.save_key_config(); }, {104, {}}, SendMode::Paced,
             l.save_key_config, nullptr},
            {"clear_key_config", [](Device& d) { return d.clear_key_config(); }, {106, {}}, SendMode::Paced,
             l.clear_key_config, nullptr},
            {"clear_hall_config", [](Device& d) { return d.clear_hall_config(); }, {109, {}}, SendMode::Paced,
             l.clear_hall_config, nullptr},
            {"erase_firmware", [](Device& d) { return d.erase_firmware(); }, {10, {}}, SendMode::Paced,
             l.erase_firmware, "数据交互时出错"},
            {"calibration_key", [keys](Device& d) { return d.calibration_key(keys); }, {9, keys}, SendMode::Paced,
             l.calibration_key, "校准轴体出错"},
            {"get_status", [=](Device& d) { return d.get_status().map(ignore); }, {16, {}}, SendMode::Paced,
             l.get_status, nullptr},
            {"get_device_name", [](Device& d) { return d.get_device_name(); }, {8, {}}, SendMode::Paced,
             l.get_device_name, nullptr},
            {"get_firmware_version", [](Device& d) { return d.get_firmware_version(); }, {7, {}}, SendMode::Paced,
             l.get_firmware_version, nullptr},
        };
        // family_operations() returns a temporary that lives until the loop ends, so its elements
        // can be moved from.
        for (auto& op : Case::family_operations()) ops.push_back(std::move(op));
        return ops;
    }
};

TYPED_TEST_SUITE_P(BoardDeviceSuite);

// One ok_reply() serves every operation in the table, so its data must also decode as a status,
// not only pass as a bare acknowledgement.
TYPED_TEST_P(BoardDeviceSuite, RequestAndSuccess) {
    using Kind = FakeDeviceIo::Event::Kind;
    for (const auto& c : this->operations()) {
        BoardRig<typename TypeParam::Device> rig;
        rig.fake->queue_reply(kBoardOk, TypeParam::ok_reply());
        auto result = c.run(*rig.device);
        EXPECT_TRUE(result) << c.name << ": " << result.error().debug();
        // Compares sent() and not requests(), so an acknowledgement would fail the test:
        // ok_reply() must be short enough to call for none.
        EXPECT_EQ(rig.sent(), std::vector<Packet>{c.request}) << c.name;
        // A paced request sleeps between its write and its read; an unpaced one reads at once.
        const auto expected = c.mode == SendMode::Unpaced ? std::vector{Kind::Write, Kind::Read}
                                                          : std::vector{Kind::Write, Kind::Sleep, Kind::Read};
        EXPECT_EQ(rig.kinds(), expected) << c.name;
    }
}

TYPED_TEST_P(BoardDeviceSuite, ReplyOtherThanOk) {
    for (const auto& c : this->operations()) {
        BoardRig<typename TypeParam::Device> rig;
        rig.fake->queue_reply(kBoardBad, TypeParam::bad_reply());
        ::testing::internal::CaptureStderr();
        auto result = c.run(*rig.device);
        // The capture must end before the ASSERT below, which returns on failure; left open, it
        // would make the next CaptureStderr abort the program.
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(result) << c.name;
        EXPECT_THAT(err, ::testing::HasSubstr(board_diagnostic(TypeParam::source_path, c.line, kBoardBad))) << c.name;
        if (c.other_text != nullptr) {
            // An ASSERT, so that the error's content is examined only once its kind is certain.
            ASSERT_TRUE(result.error().template is<DeviceError::Other>()) << c.name;
            EXPECT_EQ(result.error().to_string(), c.other_text) << c.name;
        } else {
            ASSERT_TRUE(result.error().template is<DeviceError::UnexceptedResponse>()) << c.name;
            EXPECT_EQ(result.error().template get<DeviceError::UnexceptedResponse>()->packet,
                      (Packet{kBoardBad, TypeParam::bad_reply()}))
                << c.name;
        }
    }
}

TYPED_TEST_P(BoardDeviceSuite, TransportFailures) {
    BoardRig<typename TypeParam::Device> write_fails;
    // Index 0 makes the very first write fail, before any reply matters.
    write_fails.fake->fail_write_at(0);
    auto r1 = write_fails.device->reset();
    ASSERT_FALSE(r1);
    EXPECT_TRUE(r1.error().template is<DeviceError::Disconnect>());

    BoardRig<typename TypeParam::Device> bad_id;
    // Id 4 yields InvalidPacket, whereas the id 2 of the previous test yields UnexceptedResponse:
    // an unknown id is told apart from a refusal.
    bad_id.fake->queue_reply(4, {});
    auto r2 = bad_id.device->reset();
    ASSERT_FALSE(r2);
    EXPECT_TRUE(r2.error().template is<DeviceError::InvalidPacket>());
}

// The three reply bytes land in the first, third and fourth members of DeviceStatus, and the
// second stays empty: 01 00 01 gives true, none, false, true. The two rows swap the first two
// flags, so mixing them up would show.
TYPED_TEST_P(BoardDeviceSuite, StatusFlagsAndShortReply) {
    struct Case {
        std::vector<std::uint8_t> reply;
        DeviceStatus status;
        std::vector<std::uint8_t> short_reply;
    };
    for (const auto& c : {Case{{0x01, 0x00, 0x01}, {true, std::nullopt, false, true}, {0x01, 0x01}},
                          Case{{0x00, 0x01, 0x01}, {false, std::nullopt, true, true}, {0x01}}}) {
        BoardRig<typename TypeParam::Device> rig;
        rig.fake->queue_reply(kBoardOk, c.reply);
        auto status = rig.device->get_status();
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, c.status);

        // Same rig as the good reply, so an earlier success must not cover for data that is too
        // short, even under the Ok id.
        rig.fake->queue_reply(kBoardOk, c.short_reply);
        auto short_reply = rig.device->get_status();
        ASSERT_FALSE(short_reply);
        EXPECT_TRUE(short_reply.error().template is<DeviceError::InvalidPacket>());
    }
}

// get_device_name() reports only success or failure; the text is picked up afterwards through
// device_name(), which is empty until a reply has arrived.
TYPED_TEST_P(BoardDeviceSuite, NameIsCached) {
    BoardRig<typename TypeParam::Device> rig;
    EXPECT_FALSE(rig.device->device_name());
    rig.fake->queue_reply(kBoardOk, {'T', 'a', 'm'});
    ASSERT_TRUE(rig.device->get_device_name());
    EXPECT_EQ(rig.device->device_name(), std::optional<std::string>("Tam"));
}

// Each TYPED_TEST_P above must be listed here by name; googletest fails the run for one that is
// left out.
REGISTER_TYPED_TEST_SUITE_P(BoardDeviceSuite, RequestAndSuccess, ReplyOtherThanOk, TransportFailures,
                            StatusFlagsAndShortReply, NameIsCached);

}  // namespace brinvex::testing
