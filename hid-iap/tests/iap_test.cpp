/*
 * Drives IAP against a fake device that is fed status replies in advance and records what is
 * written. Each test queues one reply for every step that reads a status, makes the calls in
 * upload order, then compares results, state and recorded reports. A missing reply acts as a
 * silent boot loader, so the number queued has to match the steps exactly.
 */
#include "hid-iap/src/iap.hpp"

#include <gtest/gtest.h>

#include "brinvex/testing/fake_device_io.hpp"

namespace hid_iap {
namespace {

using brinvex::testing::FakeDeviceIo;

// The values run from 1 to 251 and are never 0, so image bytes cannot be mistaken for the zero
// padding of a report. The period of 251 is no multiple of 60, so neighbouring chunks differ and a
// chunk sent from the wrong place is noticed.
std::vector<std::uint8_t> image(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
    return bytes;
}

// The IAP owns the fake; the raw pointer only looks into it and is valid as long as iap holds that
// object.
struct Rig {
    Rig() {
        auto owned = std::make_unique<FakeDeviceIo>();
        fake = owned.get();
        iap = std::make_unique<IAP>(std::move(owned));
    }
    // Queues the two-zero status that means success. The erase and each chunk use up one; the
    // switch to verifying and the end use none.
    void ok(int times = 1) {
        for (int i = 0; i < times; ++i) fake->queue_input({0, 0});
    }
    FakeDeviceIo* fake;
    std::unique_ptr<IAP> iap;
};

// Lays out the expected report by hand rather than through write_report, so a change to the byte
// layout there fails the comparison.
brinvex::OutputReport report(std::uint8_t command, std::uint8_t n, std::uint16_t offset,
                             const std::vector<std::uint8_t>& bytes) {
    brinvex::OutputReport r{};
    r[1] = command;
    r[2] = n;
    r[3] = static_cast<std::uint8_t>(offset & 0xFF);
    r[4] = static_cast<std::uint8_t>(offset >> 8);
    std::copy(bytes.begin(), bytes.end(), r.begin() + 5);
    return r;
}

TEST(Iap, WholeUploadOf120Bytes) {
    Rig rig;
    const auto fw = image(120);
    rig.ok(5);  // erase, two program chunks, two verify chunks
    EXPECT_EQ(rig.iap->start(fw), 120u);
    EXPECT_EQ(rig.iap->state(), IapState::Programming);
    EXPECT_EQ(rig.iap->program_chunk(), 60);
    EXPECT_EQ(rig.iap->program_chunk(), 120);
    // All 120 bytes are out, so this call writes nothing and reads no status; it only switches the
    // pass.
    EXPECT_EQ(rig.iap->program_chunk(), 0);
    EXPECT_EQ(rig.iap->state(), IapState::Verifying);
    EXPECT_EQ(rig.iap->verify_chunk(), 60);
    EXPECT_EQ(rig.iap->verify_chunk(), 120);
    EXPECT_EQ(rig.iap->verify_chunk(), 120);
    EXPECT_EQ(rig.iap->state(), IapState::Idle);

    const std::vector<std::uint8_t> first(fw.begin(), fw.begin() + 60), second(fw.begin() + 60, fw.end());
    const std::vector<brinvex::OutputReport> expected = {
        report(0x81, 0, 0, {}),          report(0x80, 60, 0, first), report(0x80, 60, 60, second),
        report(0x82, 60, 0, first),      report(0x82, 60, 60, second),
        report(0x83, 2, 0, {}),  // the end: 0x00 0x83 0x02 and zeros, no status read
    };
    EXPECT_EQ(rig.fake->writes(), expected);
    // All five replies were used, which also shows that the end did not wait for one.
    EXPECT_EQ(rig.fake->pending_input(), 0u);
}

TEST(Iap, ShortLastChunkAndLittleEndianOffset) {
    Rig rig;
    const auto fw = image(361);
    // 361 bytes make six chunks of 60 and one of 1; with the erase that is eight replies.
    rig.ok(8);
    ASSERT_TRUE(rig.iap->start(fw));
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(rig.iap->program_chunk());
    EXPECT_EQ(rig.iap->program_chunk(), 361);
    const auto writes = rig.fake->writes();
    // Write 0 is the erase, so write 6 is the sixth chunk, at 5 * 60 = 300 = 0x012C, whose low
    // byte 0x2C goes first.
    EXPECT_EQ(writes[6], report(0x80, 60, 300, {fw.begin() + 300, fw.begin() + 360}));
    EXPECT_EQ(writes[6][3], 0x2C);
    EXPECT_EQ(writes[6][4], 0x01);
    EXPECT_EQ(writes[7], report(0x80, 1, 360, {fw.back()}));
}

TEST(Iap, ErrorsAndTheirTexts) {
    {
        Rig rig;
        rig.ok();
        rig.fake->queue_input({1, 0});
        ASSERT_TRUE(rig.iap->start(image(61)));
        auto r = rig.iap->program_chunk();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().to_string(), "command failed Program");
        EXPECT_EQ(rig.iap->state(), IapState::Programming);
    }
    {
        Rig rig;
        // Here the second status byte is the one that is not zero; either of the two makes the
        // step fail.
        rig.fake->queue_input({0, 1});
        auto r = rig.iap->start(image(10));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().to_string(), "command failed Erase");
    }
    {
        Rig rig;  // the boot loader falls silent
        auto r = rig.iap->start(image(10));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().to_string(), "device_disconnected");
    }
    {
        Rig rig;
        rig.fake->fail_write_at(0);
        EXPECT_EQ(rig.iap->start(image(10)).error().to_string(), "device_disconnected");
    }
    {
        Rig rig;
        EXPECT_EQ(rig.iap->program_chunk().error().to_string(), "IAP is not in programming state");
        EXPECT_EQ(rig.iap->verify_chunk().error().to_string(), "IAP is not in verifying state");
        rig.ok();
        ASSERT_TRUE(rig.iap->start(image(10)));
        EXPECT_EQ(rig.iap->verify_chunk().error().to_string(), "IAP is not in verifying state");
        rig.ok();
        // The 10 bytes fit in one chunk, which uses the queued reply. The next call only switches
        // to verifying, so the third meets the state check.
        ASSERT_TRUE(rig.iap->program_chunk());
        ASSERT_TRUE(rig.iap->program_chunk());
        EXPECT_EQ(rig.iap->program_chunk().error().to_string(), "IAP is not in programming state");
    }
}

TEST(Iap, FailedStepIsRetriedWithTheSameChunk) {
    Rig rig;
    const auto fw = image(130);
    rig.ok(2);
    ASSERT_TRUE(rig.iap->start(fw));
    ASSERT_EQ(rig.iap->program_chunk(), 60);
    rig.fake->queue_input({1, 0});
    ASSERT_FALSE(rig.iap->program_chunk());
    rig.ok();
    // The result is 120 and not 180, because the failed attempt did not move the position.
    EXPECT_EQ(rig.iap->program_chunk(), 120);
    const auto writes = rig.fake->writes();
    EXPECT_EQ(writes[2], writes[3]);  // the same chunk at the same offset, sent again
    EXPECT_EQ(writes[3], report(0x80, 60, 60, {fw.begin() + 60, fw.begin() + 120}));
}

TEST(Iap, FailedRestartLeavesNoPositionIntoTheNewImage) {
    Rig rig;
    rig.ok(2);
    ASSERT_TRUE(rig.iap->start(image(200)));
    ASSERT_TRUE(rig.iap->program_chunk());
    rig.fake->queue_input({0, 1});  // the erase of the new upload fails
    ASSERT_FALSE(rig.iap->start(image(30)));
    // The state is still Programming from the first upload, so only the cleared position stops
    // this call. With the old position of 60 kept, the 30-byte image would look fully sent and the
    // pass would switch to verifying.
    auto r = rig.iap->program_chunk();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "no_firmware_data");
}

TEST(Iap, RestartAfterCompletedUploadBeginsAgain) {
    Rig rig;
    // One reply each for the erase, the single program chunk and the single verify chunk.
    rig.ok(3);
    ASSERT_TRUE(rig.iap->start(image(10)));
    ASSERT_TRUE(rig.iap->program_chunk());
    ASSERT_TRUE(rig.iap->program_chunk());
    ASSERT_TRUE(rig.iap->verify_chunk());
    ASSERT_TRUE(rig.iap->verify_chunk());
    ASSERT_EQ(rig.iap->state(), IapState::Idle);
    rig.ok();
    EXPECT_EQ(rig.iap->start(image(20)), 20u);
    EXPECT_EQ(rig.iap->offset(), 0);
    EXPECT_EQ(rig.fake->writes().back(), report(0x81, 0, 0, {}));
}

TEST(Iap, ImageBeyondTheOffsetRangeIsRefusedBeforeAnyWrite) {
    // 65,537 is the first size refused. At 65,580 the last chunk would still start at 65,520,
    // which fits 16 bits; at 65,581 one more would start at 65,580 and wrap to 44.
    for (const std::size_t size : {65537u, 65580u, 65581u}) {
        Rig rig;
        auto r = rig.iap->start(image(size));
        ASSERT_FALSE(r) << size;
        EXPECT_EQ(r.error().to_string(), "firmware_too_large") << size;
        EXPECT_TRUE(rig.fake->events().empty()) << size;
    }

    Rig largest;  // its last byte lies at 65,535, the last offset that 16 bits hold
    largest.ok();
    EXPECT_EQ(largest.iap->start(image(65536)), 65536u);
}

}  // namespace
}  // namespace hid_iap
