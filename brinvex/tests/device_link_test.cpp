/*
 * Drives a `DeviceLink` over a fake device that records writes, pauses and time-outs in one event
 * list and replays queued replies. Each test queues input or plants a failure first, then calls
 * the link, then examines the returned value and the recorded events. Since writes and pauses
 * share a list, the tests can check their order as well as their number. The tests cover sending,
 * reading with acknowledgements, `ping`, and `request` with the name and version lookups built on
 * replies.
 */
#include "brinvex/src/device_link.hpp"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brinvex/testing/fake_device_io.hpp"

namespace brinvex {
namespace {

using testing::FakeDeviceIo;
using Kind = FakeDeviceIo::Event::Kind;

struct Rig {
    explicit Rig(const FamilyTraits& traits = kKeyboardFamily) {
        auto owned = std::make_unique<FakeDeviceIo>();
        // The raw pointer has to be taken before the move below empties `owned`. The link owns the
        // fake from then on, so `fake` is valid only as long as `link` lives.
        fake = owned.get();
        // The same fake is handed over twice, once as the owned device and once by reference,
        // which is how pauses land in the same event list as writes.
        link = std::make_unique<DeviceLink>(std::move(owned), traits, *fake);
    }
    std::vector<Kind> kinds() const {
        std::vector<Kind> out;
        for (const auto& e : fake->events()) out.push_back(e.kind);
        return out;
    }
    // The acknowledgement packets written while reading a reply.
    std::vector<Packet> acks() const {
        auto sent = fake->sent_packets();
        return {sent.begin() + 1, sent.end()};
    }
    FakeDeviceIo* fake;
    std::unique_ptr<DeviceLink> link;
};

// The first report of a Ping reply that announces 100 data bytes.
std::vector<std::uint8_t> reply_first_report_only() { return {3, 0, 100}; }

std::vector<std::uint8_t> sample_bytes(std::size_t n) {
    std::vector<std::uint8_t> data(n);
    // The values run 1, 8, 15 and so on, wrapping at 256. As 7 is odd they repeat only after 256
    // bytes, so a lost, doubled or swapped report changes the data.
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return data;
}

TEST(Send, PausesAfterEveryReportTheLastIncluded) {
    Rig rig;
    // 125 bytes take three reports on the way out, although a reply of the same length arrives in
    // two.
    ASSERT_TRUE(rig.link->send_packet(Packet{102, sample_bytes(125)}));
    EXPECT_EQ(rig.kinds(), (std::vector{Kind::Write, Kind::Sleep, Kind::Write, Kind::Sleep, Kind::Write, Kind::Sleep}));
    for (const auto& e : rig.fake->events()) {
        if (e.kind == Kind::Sleep) {
            EXPECT_EQ(e.duration, kReportPause);
        }
    }
    EXPECT_EQ(rig.fake->sent_packets(), (std::vector{Packet{102, sample_bytes(125)}}));
}

TEST(Send, FailedSecondWriteLeavesTheThirdUnwritten) {
    Rig rig;
    // The index counts from zero, so this is the second write. The failed write leaves no event
    // and no pause follows it, hence a single Write and Sleep below.
    rig.fake->fail_write_at(1);
    auto result = rig.link->send_packet(Packet{102, sample_bytes(125)});
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<DeviceError::Disconnect>());
    EXPECT_EQ(rig.kinds(), (std::vector{Kind::Write, Kind::Sleep}));
}

TEST(Send, UnpacedAndPaddedModes) {
    Rig unpaced;
    ASSERT_TRUE(unpaced.link->send_packet(Packet{11, sample_bytes(70)}, SendMode::Unpaced));
    EXPECT_EQ(unpaced.kinds(), (std::vector{Kind::Write, Kind::Write}));

    Rig padded(kSeV2Family);
    // The 10 bytes are filled up to 62, one more than the first report holds, so even this short
    // packet goes out as two reports, each with its pause.
    ASSERT_TRUE(padded.link->send_packet(Packet{103, sample_bytes(10)}, SendMode::Padded));
    auto sent = padded.fake->sent_packets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data.size(), 62u);
    EXPECT_EQ(padded.kinds(), (std::vector{Kind::Write, Kind::Sleep, Kind::Write, Kind::Sleep}));
}

TEST(Send, OversizedDataIsRefusedBeforeAnyWrite) {
    Rig rig;
    // One byte over the limit. The length has to be checked before the first write, or the device
    // would be left with part of a packet.
    auto result = rig.link->send_packet(Packet{102, std::vector<std::uint8_t>(kMaxPacketData + 1)});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "packet_too_large");
    EXPECT_TRUE(rig.fake->events().empty());
}

TEST(Read, AcknowledgementsByReplyLength) {
    struct Case {
        std::size_t length;
        std::size_t acks;
    };
    // The first report of a reply carries 61 data bytes and each further one 64, and each further
    // report costs one acknowledgement. 125 is 61 + 64 and needs one, 126 needs two, and 300
    // leaves 239 after the first report, which makes four.
    for (auto c : {Case{0, 0}, Case{61, 0}, Case{62, 1}, Case{125, 1}, Case{126, 2}, Case{300, 4}}) {
        Rig rig;
        rig.fake->queue_reply(1, sample_bytes(c.length));
        auto reply = rig.link->read_packet();
        ASSERT_TRUE(reply) << c.length;
        EXPECT_EQ(reply->id, 1);
        EXPECT_EQ(reply->data, sample_bytes(c.length)) << c.length;
        const auto sent = rig.fake->sent_packets();
        ASSERT_EQ(sent.size(), c.acks) << c.length;
        for (std::size_t k = 0; k < sent.size(); ++k) {
            // Acknowledgements are numbered from 1 and carry the number as their one data byte.
            EXPECT_EQ(sent[k], Packet::with_byte(1, static_cast<std::uint8_t>(k + 1))) << c.length;
        }
        // Nothing may stay queued, since a leftover report would be taken for the start of the
        // next reply.
        EXPECT_EQ(rig.fake->pending_input(), 0u) << c.length;
    }
}

TEST(Read, AcknowledgementCarriesTheReplyIdAndWrapsAfter255) {
    Rig rig;
    const std::size_t length = 61 + 64 * 256;  // 256 further reports
    rig.fake->queue_reply(16, sample_bytes(length));
    auto reply = rig.link->read_packet();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data.size(), length);
    auto sent = rig.fake->sent_packets();
    ASSERT_EQ(sent.size(), 256u);
    EXPECT_EQ(sent[0], Packet::with_byte(16, 1));
    // The number is kept in one byte: the 255th acknowledgement carries 255 and the 256th wraps to
    // 0.
    EXPECT_EQ(sent[254], Packet::with_byte(16, 255));
    EXPECT_EQ(sent[255], Packet::with_byte(16, 0));
}

TEST(Read, IdOutsideTheFamilySetFailsBeforeAnyAcknowledgement) {
    struct Case {
        const FamilyTraits* family;
        std::uint8_t id;
    };
    // Which ids are accepted depends on the family. The replies are 200 bytes long and would need
    // three acknowledgements, so an empty list of sent packets shows that the id is checked before
    // the rest is read.
    for (auto c : {Case{&kKeyboardFamily, 4}, Case{&kKeyboardFamily, 17}, Case{&kKeyboardFamily, 101},
                   Case{&kV3Family, 103}, Case{&kSeV2Family, 50}, Case{&kFourKeyFamily, 4}}) {
        Rig rig(*c.family);
        rig.fake->queue_reply(c.id, sample_bytes(200));
        auto reply = rig.link->read_packet();
        ASSERT_FALSE(reply);
        EXPECT_TRUE(reply.error().is<DeviceError::InvalidPacket>()) << int(c.id);
        EXPECT_TRUE(rig.fake->sent_packets().empty());
    }
}

TEST(Read, LostDeviceIsDisconnect) {
    Rig failing;
    failing.fake->queue_reply(1, sample_bytes(100));
    // The first report arrives and the second read fails, so the loss happens in the middle of a
    // reply.
    failing.fake->fail_read_at(1);
    auto reply = failing.link->read_packet();
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().is<DeviceError::Disconnect>());

    Rig silent;  // nothing arrives within the reply bound
    auto none = silent.link->read_packet();
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.error().is<DeviceError::Disconnect>());
    // The last event shows how long the link waited before it gave up.
    EXPECT_EQ(silent.fake->events().back().duration, kReplyTimeout);

    Rig ack_fails;
    ack_fails.fake->queue_reply(1, sample_bytes(100));
    // Nothing was sent before this read, so write 0 is the acknowledgement itself. Its failure
    // ends the read with the same error as a failed read.
    ack_fails.fake->fail_write_at(0);
    auto cut = ack_fails.link->read_packet();
    ASSERT_FALSE(cut);
    EXPECT_TRUE(cut.error().is<DeviceError::Disconnect>());
}

TEST(Ping, ResultByAnswer) {
    {
        Rig rig;
        rig.fake->queue_reply(3, {});
        // The result holds either a bool or an error, so comparing it with `true` also checks that
        // there was no error.
        EXPECT_EQ(rig.link->ping(), true);
        EXPECT_EQ(rig.fake->sent_packets(), (std::vector{Packet{3, {}}}));
        // This relies on the position in the event list: an event added before the wait would
        // shift the index.
        EXPECT_EQ(rig.fake->events()[2].duration, kPingTimeout);
    }
    {
        Rig rig;
        // Id 1 is known to the family but is not the ping id, so the answer is false and not an
        // error.
        rig.fake->queue_reply(1, {});
        EXPECT_EQ(rig.link->ping(), false);
    }
    {
        Rig rig;  // no answer within the time-out
        // Silence counts as false here, whereas `read_packet` reports it as a disconnect.
        EXPECT_EQ(rig.link->ping(), false);
    }
    {
        Rig rig;  // a long answer read without acknowledgements
        rig.fake->queue_reply(3, sample_bytes(100));
        EXPECT_EQ(rig.link->ping(), true);
        EXPECT_EQ(rig.fake->sent_packets().size(), 1u);
    }
    {
        Rig rig;  // announces a long answer, then falls silent: ends at the first time-out
        rig.fake->queue_input(reply_first_report_only());
        EXPECT_EQ(rig.link->ping(), false);
        // Exactly one time-out proves that the ping does not go on waiting for the rest of the
        // announced reply.
        EXPECT_EQ(std::count_if(rig.fake->events().begin(), rig.fake->events().end(),
                                [](const auto& e) { return e.kind == Kind::Timeout; }),
                  1);
    }
    {
        Rig rig;
        // An id outside the family's set is an error even for a ping, unlike the known but wrong
        // id 1 above.
        rig.fake->queue_reply(4, {});
        auto result = rig.link->ping();
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().is<DeviceError::InvalidPacket>());
    }
}

TEST(Request, UnexpectedReplyIsReportedOnStandardError) {
    Rig rig;
    rig.fake->queue_reply(2, {0xAB});
    ::testing::internal::CaptureStderr();
    // The number passed as second argument reappears in the output: the first printed line carries
    // 79 and the second 80.
    auto reply = rig.link->request(Packet{16, {}}, 79);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(reply);
    const auto* unexpected = reply.error().get<DeviceError::UnexceptedResponse>();
    ASSERT_NE(unexpected, nullptr);
    EXPECT_EQ(unexpected->packet, (Packet{2, {0xAB}}));
    EXPECT_THAT(err, ::testing::StartsWith("[tamsel\\src\\trellwick:79:13] packet.id = 2\n"
                                           "[tamsel\\src\\trellwick:80:13] packet.data.hex_dump() = "));

    Rig other;
    other.fake->queue_reply(0, {});
    ::testing::internal::CaptureStderr();
    // With a text as last argument the caller gets that text as the error and no longer the
    // unexpected packet. The output is captured here only to keep the test log quiet.
    auto erased = other.link->request(Packet{10, {}}, 301, SendMode::Paced, "数据交互时出错");
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(erased);
    EXPECT_EQ(erased.error().to_string(), "数据交互时出错");
}

TEST(Request, NameAndVersionAreCachedOnlyWhenValid) {
    Rig rig;
    rig.fake->queue_reply(1, {'T', 'a', 'm'});
    ASSERT_TRUE(rig.link->get_device_name(46));
    EXPECT_EQ(rig.link->device_name(), "Tam");
    EXPECT_EQ(rig.fake->sent_packets()[0], (Packet{8, {}}));

    rig.fake->queue_reply(1, {0x41, 0xFF});
    auto bad = rig.link->get_device_name(46);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().to_string(), "invalid utf-8 sequence of 1 bytes from index 1");
    // The failed lookup must leave the earlier name in place. The bytes are checked before the
    // stored name is replaced.
    EXPECT_EQ(rig.link->device_name(), "Tam");

    rig.fake->queue_reply(1, {'0', '.', '1', '.', '2'});
    ASSERT_TRUE(rig.link->get_firmware_version(61));
    EXPECT_EQ(rig.link->firmware_version(), "0.1.2");
}

}  // namespace
}  // namespace brinvex
