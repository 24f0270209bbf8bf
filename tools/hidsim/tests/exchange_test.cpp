/*
 * Checks the packet protocol report by report: requests, long replies, long writes, and the
 * mistakes counted as violations. A written report has 65 bytes, a report number followed by the
 * packet; a read one has 64. A frame starts with an id and a two-byte size, leaving 61 data bytes
 * in its first report. Further reply reports carry 64 data bytes and come only after an
 * acknowledgement, while further request reports start with 0xFE. Most tests finish with the
 * violation count, which shows whether the simulator judged the host's behaviour as expected.
 */
#include <cstring>

#include "sim_fixture.hpp"

namespace {

class ExchangeTest : public SimTest {};

using Bytes = std::vector<std::uint8_t>;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The 4-key pad's factory light record, 151 bytes.
const Bytes light_4k = {
    0xB8, 0x18, 0x61, 0x63, 0x84, 0x1A, 0x00, 0xFF, 0xFF, 0xFF, 0x1A, 0x00, 0xFF, 0xFF, 0xFF, 0x1A, 0x00, 0xFF, 0xFF,
    0xFF, 0x1A, 0x00, 0xFF, 0xFF, 0xFF, 0x62, 0x6B, 0x6D, 0x07, 0x63, 0x6B, 0x6D, 0x73, 0x00, 0x62, 0x6D, 0x62, 0x18,
    0x32, 0x62, 0x73, 0x74, 0x18, 0x78, 0x63, 0x72, 0x66, 0x73, 0x18, 0x64, 0x63, 0x63, 0x63, 0x72, 0x01, 0x62, 0x66,
    0x64, 0xF5, 0x62, 0x72, 0x73, 0x02, 0x62, 0x62, 0x73, 0x08, 0x63, 0x61, 0x6B, 0x74, 0x19, 0x01, 0xF4, 0x63, 0x69,
    0x6B, 0x74, 0x00, 0x63, 0x62, 0x63, 0x73, 0x03, 0x63, 0x72, 0x64, 0x73, 0x02, 0x63, 0x72, 0x72, 0x63, 0x19, 0x01,
    0x90, 0x63, 0x74, 0x67, 0x73, 0x0A, 0x63, 0x6C, 0x66, 0x74, 0x18, 0x32, 0x63, 0x63, 0x77, 0x70, 0xF5, 0x63, 0x72,
    0x63, 0x6D, 0xF4, 0x64, 0x73, 0x6C, 0x6D, 0x73, 0x02, 0x62, 0x61, 0x73, 0x18, 0x50, 0x62, 0x69, 0x64, 0x18, 0x18,
    0x63, 0x6C, 0x73, 0x63, 0x1A, 0x00, 0xFF, 0xFF, 0xFF, 0x63, 0x68, 0x73, 0x63, 0x1A, 0x00, 0xFF, 0x00, 0x00};

TEST_F(ExchangeTest, PingIsAnsweredWithAPingReplyByEveryFamily) {
  hidsim::reset("4k,3k,21se,kb,v3");
  for (const unsigned short pid : {0xFE07, 0xFE17, 0xFB03, 0xFB01, 0xFB02}) {
    SCOPED_TRACE(pid);
    auto* dev = open(pid);
    write(dev, report({0x03, 0x00, 0x00}));
    // Comparing all 64 bytes also catches stray data behind the empty reply.
    Bytes expected(64, 0);
    expected[0] = 0x03;
    EXPECT_EQ(read(dev), expected);
  }
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(ExchangeTest, NameAndVersionComeInOneReport) {
  hidsim::reset("4k,3k,21se,kb,v3,kb@0.1.2");
  struct Case {
    const char* id;
    unsigned short pid;
    const char* name;
    const char* version;
  };
  const Case cases[] = {{"4k-1", 0xFE07, "Brinvex", "0.1.1"},       {"3k-1", 0xFE17, "Brinvex SE v2", "0.1.1"},
                        {"21se-1", 0xFB03, "Brinvex SE v2.1", "0.1.2"}, {"kb-1", 0xFB01, "Tamsel", "0.1.3"},
                        {"v3-1", 0xFB02, "BrinvexV3", "0.1.3"},     {"kb-2", 0xFB01, "Tamsel", "0.1.2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::string path;
    // Two keyboards share product id 0xFB01, so the device is looked up by id; its last path is
    // the vendor interface that speaks the protocol.
    for (const auto& d : hidsim::devices()) {
      if (d.id == c.id) {
        path = d.paths.back();
      }
    }
    auto* dev = hid_open_path(path.c_str());
    ASSERT_NE(dev, nullptr);
    open_.push_back(dev);
    write(dev, report({0x08, 0x00, 0x00}));
    auto reply = read(dev);
    ASSERT_EQ(reply.size(), 64u);
    // The length without the terminating zero, since the name travels without one. For "Tamsel"
    // the size byte is 6 and the text fills bytes 3 to 8.
    const std::size_t n = std::strlen(c.name);
    EXPECT_EQ(reply[0], 0x01);
    EXPECT_EQ(reply[1], 0x00);
    EXPECT_EQ(reply[2], n);
    EXPECT_EQ(Bytes(reply.begin() + 3, reply.begin() + 3 + static_cast<std::ptrdiff_t>(n)), text(c.name));
    EXPECT_EQ(exchange(dev, 0x07), std::make_pair(std::uint8_t{1}, text(c.version)));
  }
}

TEST_F(ExchangeTest, LongReplyReleasesEachReportOnlyAfterItsAcknowledgement) {
  hidsim::reset("4k");
  auto* dev = open(0xFE07);
  write(dev, report({0x65, 0x00, 0x00}));  // GetLightConfig
  const auto first = read(dev);
  ASSERT_EQ(first.size(), 64u);
  EXPECT_EQ(first[0], 0x01);
  EXPECT_EQ(first[1], 0x00);
  // The record's 151 bytes are split into 61, 64 and 26, so the reply takes three reports and two
  // acknowledgements.
  EXPECT_EQ(first[2], 151);
  EXPECT_EQ(Bytes(first.begin() + 3, first.end()), Bytes(light_4k.begin(), light_4k.begin() + 61));
  EXPECT_TRUE(read(dev, 50).empty()) << "a further report came without an acknowledgement";

  // An acknowledgement is a small frame of its own: the reply's id, size 1, and the number of the
  // further report it asks for, starting at 1.
  write(dev, report({0x01, 0x00, 0x01, 0x01}));
  const auto second = read(dev);
  EXPECT_EQ(second, Bytes(light_4k.begin() + 61, light_4k.begin() + 125));
  write(dev, report({0x01, 0x00, 0x01, 0x02}));
  auto third = read(dev);
  ASSERT_EQ(third.size(), 64u);
  // Bytes 125 to 150 are the last 26; the other 38 of the report must be zero.
  EXPECT_EQ(Bytes(third.begin(), third.begin() + 26), Bytes(light_4k.begin() + 125, light_4k.end()));
  EXPECT_EQ(Bytes(third.begin() + 26, third.end()), Bytes(38, 0));
  // The last report needs no acknowledgement, and nothing may follow it.
  EXPECT_TRUE(read(dev, 50).empty());
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(ExchangeTest, WrongAcknowledgementIsAViolation) {
  hidsim::reset("4k");
  auto* dev = open(0xFE07);
  struct Case {
    std::array<std::uint8_t, 65> ack;
  };
  const Case cases[] = {
      {report({0x01, 0x00, 0x01, 0x02})},  // counter 2 where 1 is due
      {report({0x02, 0x00, 0x01, 0x01})},  // id Bad, not the reply's id
      {report({0x01, 0x00, 0x01, 0x00})},
  };
  for (const auto& c : cases) {
    // Clearing inside the loop lets each case expect exactly one violation.
    hidsim::clear_violations();
    write(dev, report({0x65, 0x00, 0x00}));
    ASSERT_EQ(read(dev).size(), 64u);
    write(dev, c.ack);
    // A wrong acknowledgement must not release the second report.
    EXPECT_TRUE(read(dev, 50).empty());
    EXPECT_EQ(hidsim::violation_count(), 1u);
  }
  // the device is still usable afterwards
  hidsim::clear_violations();
  // A complete fetch shows that the broken-off replies left nothing behind that would shift or mix
  // the data.
  EXPECT_EQ(exchange(dev, 0x65).second, light_4k);
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(ExchangeTest, KeyboardRecordIsFetchedWithManyAcknowledgements) {
  hidsim::reset("kb");
  auto* dev = open(0xFB01);
  const auto [id, record] = exchange(dev, 0x64);
  EXPECT_EQ(id, 0x01);
  // Within these bounds the reply takes 23 to 31 reports. For 1432 bytes, 61 go in the first, and
  // the remaining 1371 need 22 more, each with its own acknowledgement.
  EXPECT_GE(record.size(), 1432u);
  EXPECT_LE(record.size(), 1958u);
  EXPECT_EQ(record[0], 0xAB);
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(ExchangeTest, PaddedLightWriteOfTheSePadIsStoredWithoutItsPadding) {
  hidsim::reset("3k");
  auto* dev = open(0xFE17);
  // SE light record with mode 5 in place of 3, 33 bytes, filled with 29 zeros to 62 data bytes.
  const Bytes record = {0xA4, 0x61, 0x63, 0x83, 0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 0x1A, 0xFF, 0xFF,
                        0xFF, 0xFF, 0x62, 0x6B, 0x6D, 0x05, 0x62, 0x6D, 0x62, 0x18, 0x32, 0x62, 0x73, 0x74, 0x18, 0x78};
  // Size 0x3E is 62, one byte more than the first report holds, so the padding forces a second
  // report.
  auto first = report({0x67, 0x00, 0x3E});
  // Data starts at offset 4, behind the report number, the id and the two size bytes.
  std::copy(record.begin(), record.end(), first.begin() + 4);
  write(dev, first);
  EXPECT_TRUE(read(dev, 50).empty()) << "the device answered before the frame was complete";
  write(dev, report({0xFE}));  // the 62nd data byte, a zero
  Bytes ok(64, 0);
  ok[0] = 0x01;
  EXPECT_EQ(read(dev), ok);
  // Reading the record back gives 33 bytes, so the 29 zeros were cut off before it was stored.
  EXPECT_EQ(exchange(dev, 0x65), std::make_pair(std::uint8_t{1}, record));
  EXPECT_EQ(hidsim::violation_count(), 0u);

  // The same record unpadded is refused by the SE firmware.
  auto unpadded = report({0x67, 0x00, 0x21});
  std::copy(record.begin(), record.end(), unpadded.begin() + 4);
  write(dev, unpadded);
  const auto reply = read(dev);
  ASSERT_FALSE(reply.empty());
  EXPECT_EQ(reply[0], 0x02);
  EXPECT_EQ(hidsim::violation_count(), 1u);
}

TEST_F(ExchangeTest, FramingMistakesAreViolations) {
  hidsim::reset("4k");
  auto* dev = open(0xFE07);
  struct Case {
    const char* what;
    std::vector<std::array<std::uint8_t, 65>> reports;
  };
  // The frame has size 0, so a nonzero last byte lies outside it.
  auto nonzero_tail = report({0x03, 0x00, 0x00});
  nonzero_tail[64] = 0x55;
  auto report_id = report({0x03, 0x00, 0x00});
  report_id[0] = 0x01;
  const Case cases[] = {
      {"continuation without a frame", {report({0xFE, 0x01})}},
      {"frame cut off by a new frame", {report({0x66, 0x00, 0x50}), report({0x03, 0x00, 0x00})}},
      {"bytes after the frame", {nonzero_tail}},
      {"report id", {report_id}},
      {"acknowledgement with nothing pending", {report({0x01, 0x00, 0x01, 0x01})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hidsim::clear_violations();
    for (const auto& r : c.reports) {
      write(dev, r);
    }
    EXPECT_EQ(hidsim::violation_count(), 1u);
    // Takes out any replies the case caused, until 20 ms pass without one, so that they cannot be
    // mistaken for answers in the next case.
    while (!read(dev, 20).empty()) {
    }
  }
}

TEST_F(ExchangeTest, EveryOpenHandleReceivesTheDevicesReports) {
  hidsim::reset("4k");
  auto* a = open(0xFE07);
  auto* b = open(0xFE07);
  write(a, report({0x03, 0x00, 0x00}));
  EXPECT_EQ(read(a).at(0), 0x03);
  // The reply is still there for the second handle after the first has read it: reading on one
  // handle does not use up the other's reports.
  EXPECT_EQ(read(b).at(0), 0x03);
}

TEST_F(ExchangeTest, ReadsBlockTimeOutOrReturnAtOnceAsHidapiDoes) {
  hidsim::reset("4k");
  auto* dev = open(0xFE07);
  Bytes buffer(64);
  // In non-blocking mode a read without data returns 0 at once, not an error.
  ASSERT_EQ(hid_set_nonblocking(dev, 1), 0);
  EXPECT_EQ(hid_read(dev, buffer.data(), buffer.size()), 0);
  EXPECT_EQ(hid_read_timeout(dev, buffer.data(), buffer.size(), 0), 0);
  EXPECT_EQ(hid_read_timeout(dev, buffer.data(), buffer.size(), 30), 0);
  // Blocking mode has to be back on, or the reads below would return 0 before the threads act.
  ASSERT_EQ(hid_set_nonblocking(dev, 0), 0);

  // a blocking read waits until the device answers a request written from another thread
  std::thread writer([&] {
    // The delay gives the main thread time to enter hid_read, so that the answer arrives during
    // the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto ping = report({0x03, 0x00, 0x00});
    hid_write(dev, ping.data(), ping.size());
  });
  EXPECT_EQ(hid_read(dev, buffer.data(), buffer.size()), 64);
  EXPECT_EQ(buffer[0], 0x03);
  writer.join();

  // and fails when the device is unplugged meanwhile
  std::thread unplug([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    hidsim::detach("4k-1");
  });
  // The unplugging must wake the waiting read with -1; otherwise the test would hang here.
  EXPECT_EQ(hid_read(dev, buffer.data(), buffer.size()), -1);
  unplug.join();
  const auto ping = report({0x03, 0x00, 0x00});
  EXPECT_EQ(hid_write(dev, ping.data(), ping.size()), -1);
  EXPECT_NE(std::wstring(hid_error(dev)), L"Success");
  // Reading and writing on an unplugged device fails, but the host did nothing wrong, so it does
  // not count as a violation.
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(ExchangeTest, HandleMisuseIsAViolation) {
  hidsim::reset("4k");
  auto* dev = hid_open_path(vendor_path(0xFE07).c_str());
  ASSERT_NE(dev, nullptr);
  hid_close(dev);
  const auto ping = report({0x03, 0x00, 0x00});
  // With the real hidapi, using a closed handle is undefined behaviour. Here the write, the read
  // and the second close are each recognised and counted, which makes the 3 below.
  EXPECT_EQ(hid_write(dev, ping.data(), ping.size()), -1);
  Bytes buffer(64);
  EXPECT_EQ(hid_read_timeout(dev, buffer.data(), buffer.size(), 10), -1);
  hid_close(dev);
  EXPECT_EQ(hidsim::violation_count(), 3u);
}

TEST_F(ExchangeTest, KeyboardInterfaceTakesNoOutputReports) {
  hidsim::reset("kb");
  auto* list = hid_enumerate(0x5D3E, 0xFB01);
  ASSERT_NE(list, nullptr);
  // The keyboard interface is number 0 and comes first in the list, so the list head is the one to
  // open.
  ASSERT_EQ(list->interface_number, 0);
  auto* dev = hid_open_path(list->path);
  hid_free_enumeration(list);
  ASSERT_NE(dev, nullptr);
  const auto ping = report({0x03, 0x00, 0x00});
  // The write is refused like a failed transfer, without counting as a violation.
  EXPECT_EQ(hid_write(dev, ping.data(), ping.size()), -1);
  hid_close(dev);
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

}  // namespace
