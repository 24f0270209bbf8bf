/*
 * Arms faults on simulated devices and checks what a HID host then sees in replies, return codes
 * and enumeration. A test attaches devices from a setup string, opens a vendor interface through
 * the fixture and injects a fault by name, so that its next requests run into it. Some faults last
 * until "none" takes them away, while others are used up by the request they hit. A final
 * violation count of 0 shows that an injected fault is not held against the host.
 */
#include "sim_fixture.hpp"

namespace {

class FaultTest : public SimTest {};

using Bytes = std::vector<std::uint8_t>;

TEST_F(FaultTest, SilentDeviceTakesReportsAndNeverAnswers) {
  hidsim::reset("4k");
  auto* dev = open(0xFE07);
  hidsim::inject_fault("4k-1", "silent");
  // Sent with write() and not exchange(), which would record the missing reply as a test failure.
  write(dev, report({0x03, 0x00, 0x00}));
  EXPECT_TRUE(read(dev, 100).empty());
  hidsim::inject_fault("4k-1", "none");
  EXPECT_EQ(exchange(dev, 0x03).first, 0x03);
}

TEST_F(FaultTest, VanishingDeviceLeavesInTheMiddleOfALongReply) {
  hidsim::reset("4k");
  auto* dev = open(0xFE07);
  hidsim::inject_fault("4k", "vanish");
  EXPECT_EQ(exchange(dev, 0x03).first, 0x03);  // one-report replies are not affected
  // The reply holds 151 data bytes and so needs three reports: 61, then 64, then 26. The device
  // leaves after the first.
  write(dev, report({0x65, 0x00, 0x00}));
  Bytes buffer(64);
  // the first report still arrives to a waiting read; a read with a time-out sees the device gone
  EXPECT_EQ(hid_read(dev, buffer.data(), buffer.size()), 64);
  EXPECT_EQ(buffer[2], 151);
  const auto ack = report({0x01, 0x00, 0x01, 0x01});
  EXPECT_EQ(hid_write(dev, ack.data(), ack.size()), -1);
  EXPECT_EQ(hid_read(dev, buffer.data(), buffer.size()), -1);
  EXPECT_EQ(hid_read_timeout(dev, buffer.data(), buffer.size(), 10), -1);
  EXPECT_TRUE(wait_for_product(0xFE07, false));
  EXPECT_TRUE(hidsim::devices().empty());
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(FaultTest, WrongIdChangesTheNextReplyOnly) {
  hidsim::reset("21se");
  auto* dev = open(0xFB03);
  hidsim::inject_fault("21se-1", "wrong-id");
  EXPECT_EQ(exchange(dev, 0x03).first, 0x02);
  EXPECT_EQ(exchange(dev, 0x03).first, 0x03);
  hidsim::inject_fault("21se-1", "wrong-id=4");
  // The 130 bytes arrive as 61 + 64 + 5. exchange() copies the received id into its
  // acknowledgements, so these carry 0x04 and the device must still go on sending.
  const auto reply = exchange(dev, 0x64);
  EXPECT_EQ(reply.first, 0x04);
  EXPECT_EQ(reply.second.size(), 130u);  // the SE v2.1 factory key record
  EXPECT_THROW(hidsim::inject_fault("21se-1", "wrong-id=300"), std::invalid_argument);
  EXPECT_THROW(hidsim::inject_fault("21se-1", "gremlins"), std::invalid_argument);
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(FaultTest, BadCborRecordIsReturnedUntilANewOneIsWritten) {
  hidsim::reset("3k");
  auto* dev = open(0xFE17);
  hidsim::inject_fault("3k-1", "bad-cbor");
  const auto key = exchange(dev, 0x64).second;
  const auto light = exchange(dev, 0x65).second;
  // 0xA5 opens a map of five entries and the next three bytes are the key "ks", but CBOR reserves
  // 0x1C, so no decoder gets past it.
  EXPECT_EQ(key, (Bytes{0xA5, 0x62, 0x6B, 0x73, 0x1C, 0x00}));
  EXPECT_EQ(light, key);
  EXPECT_EQ(exchange(dev, 0x6B).first, 0x01);  // ClearLightConfig brings the factory record back
  EXPECT_EQ(exchange(dev, 0x65).second.size(), 33u);
}

TEST_F(FaultTest, FailingRequestIsRefusedOnceWithoutBeingCarriedOut) {
  struct Case {
    const char* name;
    const char* setup;
    // The request by name or number, then an optional reply id after a colon; without one the
    // refusal carries 0x02.
    const char* fault;
    std::uint8_t request;
    Bytes request_data;
    std::uint8_t reply_id;
  };
  const Case cases[] = {
      {"by name, answered Bad", "4k", "fail=ClearKeyConfig", 106, {}, 0x02},
      {"by number, answered with id 0", "3k", "fail=106:0", 106, {}, 0x00},
      {"answered Ok", "kb", "fail=ClearKeyConfig:1", 106, {}, 0x01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [id, dev] = only(c.setup);
    hidsim::inject_fault(id, c.fault);
    const auto status = exchange(dev, 16).second;  // other requests go on as before
    EXPECT_EQ(status[0], 1);
    EXPECT_EQ(exchange(dev, c.request, c.request_data), std::make_pair(c.reply_id, Bytes{}));
    EXPECT_EQ(exchange(dev, 16).second, status) << "the refused clear changed nothing";
    EXPECT_EQ(exchange(dev, c.request, c.request_data).first, 0x01) << "the next one is carried out";
    // The first status byte tells whether a key record is saved: still 1 after the refusal, 0 once
    // the second request has cleared it.
    EXPECT_EQ(exchange(dev, 16).second[0], 0);
  }
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(FaultTest, FailuresOfSeveralKindsEachFireOnce) {
  hidsim::reset("21se");
  auto* dev = open(0xFB03);
  hidsim::inject_fault("21se-1", "fail=SaveLightConfig");
  hidsim::inject_fault("21se-1", "fail=SaveKeyConfig:vanish");
  hidsim::inject_fault("21se-1", "fail=SaveLightConfig:4");  // a second one of the same kind waits its turn
  EXPECT_EQ(exchange(dev, 105).first, 0x02);
  EXPECT_EQ(exchange(dev, 105).first, 0x04);
  EXPECT_EQ(exchange(dev, 105).first, 0x01);
  // Otherwise the SaveKeyConfig failure armed above would make the device leave at request 104.
  hidsim::inject_fault("21se-1", "none");  // takes the pending one away
  EXPECT_EQ(exchange(dev, 104).first, 0x01);
}

TEST_F(FaultTest, FailingRequestCanMakeTheDeviceLeave) {
  hidsim::reset("3k");
  auto* dev = open(0xFE17);
  hidsim::inject_fault("3k-1", "fail=SetLightConfig:vanish");
  EXPECT_EQ(exchange(dev, 104).first, 0x01);  // SaveKeyConfig still answers
  // The frame is 3 + 62 = 65 bytes, one more than a report carries, so it needs the continuation
  // report below.
  const auto request = report({0x67, 0x00, 0x3E});  // SetLightConfig, padded to 62 bytes
  write(dev, request);
  write(dev, report({0xFE}));  // the frame is whole: the device leaves instead of answering
  Bytes buffer(64);
  // A plain time-out would give 0; -1 means that the device is gone.
  EXPECT_EQ(hid_read_timeout(dev, buffer.data(), buffer.size(), 100), -1);
  EXPECT_EQ(hid_write(dev, request.data(), request.size()), -1);
  EXPECT_TRUE(wait_for_product(0xFE17, false));
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

}  // namespace
