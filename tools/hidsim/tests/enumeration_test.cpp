/*
 * Checks which devices the simulated hidapi lists, how they are opened, and how they come and go
 * through the C++ interface, control commands and a firmware restart. Tests start from a reset
 * with a chosen set of devices, then compare what hid_enumerate returns with the library's own
 * device list or with fixed values. Two tests go further: one runs exchanges while other threads
 * enumerate and hot-plug, the other reads the trace file back after a few reports.
 */
#include <atomic>
#include <cwchar>
#include <fstream>
#include <sstream>

#include "sim_fixture.hpp"

namespace {

// Owns copies of the fields under test, so results stay usable after the hidapi list is freed.
struct Listed {
  std::string path;
  unsigned short product_id;
  int interface_number;
  unsigned short usage_page;
  std::wstring product;
  std::wstring serial;
};

// As in hidapi, an id of 0 matches anything; without arguments this lists every interface of the
// one vendor.
std::vector<Listed> enumerate(unsigned short vendor_id = 0x5D3E, unsigned short product_id = 0) {
  std::vector<Listed> out;
  auto* list = hid_enumerate(vendor_id, product_id);
  for (auto* d = list; d != nullptr; d = d->next) {
    // The string pointers may be null, and a std::wstring must not be built from a null pointer.
    out.push_back({d->path, d->product_id, d->interface_number, d->usage_page,
                   d->product_string ? d->product_string : L"", d->serial_number ? d->serial_number : L""});
  }
  hid_free_enumeration(list);
  return out;
}

class EnumerationTest : public SimTest {};

TEST_F(EnumerationTest, EveryFamilyShowsWithItsProductIdAndProductName) {
  hidsim::reset("4k,3k,21se,kb,v3,iap,kb-iap");
  struct Expected {
    unsigned short product_id;
    const wchar_t* product;
    std::size_t interfaces;
  };
  const Expected table[] = {
      {0xFE07, L"Brinvex", 2},          {0xFE17, L"Brinvex SE v2", 2}, {0xFB03, L"Brinvex SE v2.1", 2},
      {0xFB01, L"Tamsel", 2},           {0xFB02, L"BrinvexV3", 2},     {0xFE08, L"Brinvex IAP", 1},
      {0xFA00, L"Tamsel IAP", 1},
  };
  for (const auto& expected : table) {
    SCOPED_TRACE(expected.product_id);
    const auto listed = enumerate(0x5D3E, expected.product_id);
    ASSERT_EQ(listed.size(), expected.interfaces);
    for (const auto& entry : listed) {
      EXPECT_EQ(entry.product, expected.product);
    }
    // the protocol runs on the vendor-defined interface, the last one listed
    EXPECT_EQ(listed.back().usage_page, 0xFF00);
    EXPECT_EQ(listed.back().interface_number, static_cast<int>(expected.interfaces) - 1);
  }
  // Five families with two interfaces and two boot loaders with one make 12.
  EXPECT_EQ(enumerate().size(), 12u);
  EXPECT_EQ(enumerate(0, 0).size(), 12u);
  EXPECT_TRUE(enumerate(0x1234, 0).empty());
}

TEST_F(EnumerationTest, PathsAreDistinctAndOpenByPath) {
  hidsim::reset("4k,kb");
  const auto listed = enumerate();
  ASSERT_EQ(listed.size(), 4u);
  // Starting at i + 1 compares each pair once and never a path with itself.
  for (std::size_t i = 0; i < listed.size(); ++i) {
    for (std::size_t j = i + 1; j < listed.size(); ++j) {
      EXPECT_NE(listed[i].path, listed[j].path);
    }
    auto* dev = hid_open_path(listed[i].path.c_str());
    ASSERT_NE(dev, nullptr);
    hid_close(dev);
  }
  EXPECT_EQ(hid_open_path("sim:hidraw99"), nullptr);
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(EnumerationTest, SerialNumbersAreGivenAndOpenSelectsBySerial) {
  hidsim::reset("kb+serial=KB-A,kb+serial=KB-B,iap");
  const auto keyboards = enumerate(0x5D3E, 0xFB01);
  ASSERT_EQ(keyboards.size(), 4u);
  // Each keyboard takes two neighbouring entries, one per interface: 0 and 1 belong to the first,
  // 2 and 3 to the second.
  EXPECT_EQ(keyboards[0].serial, L"KB-A");
  EXPECT_EQ(keyboards[2].serial, L"KB-B");
  EXPECT_EQ(enumerate(0x5D3E, 0xFE08).at(0).serial, L"");

  // Both keyboards share vendor and product id, so only the serial number can pick the second one.
  auto* dev = hid_open(0x5D3E, 0xFB01, L"KB-B");
  ASSERT_NE(dev, nullptr);
  wchar_t text[32];
  ASSERT_EQ(hid_get_serial_number_string(dev, text, 32), 0);
  EXPECT_STREQ(text, L"KB-B");
  ASSERT_EQ(hid_get_product_string(dev, text, 32), 0);
  EXPECT_STREQ(text, L"Tamsel");
  // The info belongs to the handle and must not be freed; it is valid until hid_close.
  const auto* info = hid_get_device_info(dev);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->product_id, 0xFB01);
  hid_close(dev);
  EXPECT_EQ(hid_open(0x5D3E, 0xFB01, L"nope"), nullptr);
}

TEST_F(EnumerationTest, HotPlugChangesWhatEnumerationReturns) {
  hidsim::reset("");
  EXPECT_TRUE(enumerate().empty());
  const auto id = hidsim::attach("3k");
  EXPECT_EQ(id, "3k-1");
  ASSERT_EQ(enumerate(0x5D3E, 0xFE17).size(), 2u);
  hidsim::attach("21se");
  EXPECT_EQ(enumerate().size(), 4u);
  EXPECT_TRUE(hidsim::detach("3k-1"));
  EXPECT_TRUE(enumerate(0x5D3E, 0xFE17).empty());
  EXPECT_EQ(enumerate().size(), 2u);
  // The id is no longer in use after the first detach, so the second finds nothing and returns
  // false.
  EXPECT_FALSE(hidsim::detach("3k-1"));
  EXPECT_TRUE(hidsim::detach("21se"));
  EXPECT_TRUE(enumerate().empty());
}

TEST_F(EnumerationTest, ControlCommandsAttachListAndDetach) {
  hidsim::reset("");
  // An attach answers with the same line that list prints for the device.
  EXPECT_EQ(hidsim::command("attach kb@0.1.2+serial=X1"), "kb-1 kb fb01 0.1.2 X1 sim:hidraw0 sim:hidraw1\n");
  EXPECT_EQ(hidsim::command("list"), "kb-1 kb fb01 0.1.2 X1 sim:hidraw0 sim:hidraw1\n");
  // The path of either interface names the whole device: afterwards the list is empty, not one
  // interface shorter.
  EXPECT_EQ(hidsim::command("detach sim:hidraw1"), "ok\n");
  EXPECT_EQ(hidsim::command("list"), "");
  EXPECT_EQ(hidsim::command("attach 9k").rfind("error: unknown device '9k'", 0), 0u);
  EXPECT_EQ(hidsim::command("fault kb-7 silent"), "error: no device kb-7\n");
  EXPECT_EQ(hidsim::command("frobnicate").rfind("error:", 0), 0u);
}

TEST_F(EnumerationTest, DeviceSetupsAreCheckedAndUnderstood) {
  hidsim::reset("");
  // The refused setups cover an unknown option, a version left out after the @, a calibration
  // value that is no number, and an unknown family behind a valid one.
  EXPECT_THROW(hidsim::attach("kb+turbo"), std::invalid_argument);
  EXPECT_THROW(hidsim::attach("kb@"), std::invalid_argument);
  EXPECT_THROW(hidsim::attach("kb+cal=fast"), std::invalid_argument);
  EXPECT_THROW(hidsim::reset("4k,nope"), std::invalid_argument);
  // Surrounding spaces are accepted, and options can follow the version in a row.
  hidsim::attach(" v3@0.2.0+single+cal=10 ");
  const auto devices = hidsim::devices();
  // A count of 1 also shows that the refused setups left nothing attached, not even the valid 4k
  // named before the unknown family.
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].tag, "v3");
  EXPECT_EQ(devices[0].version, "0.2.0");
  EXPECT_EQ(devices[0].name, "BrinvexV3");
  EXPECT_EQ(devices[0].paths.size(), 1u);  // single: no keyboard interface
}

TEST_F(EnumerationTest, EnumerationAndHotPlugFromOtherThreadsLeaveAnExchangeAlone) {
  hidsim::reset("kb");
  auto* dev = open(0xFB01);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    // The lambdas use `stop` by reference, so it must be atomic and must outlive the threads.
    threads.emplace_back([&] {
      while (!stop) {
        enumerate();
      }
    });
  }
  threads.emplace_back([&] {
    while (!stop) {
      const auto id = hidsim::attach("4k");
      hidsim::detach(id);
    }
  });
  for (int i = 0; i < 20; ++i) {
    // A record of more than 1400 bytes takes at least 22 reports: 61 bytes in the first and 64 in
    // each further one. Every round therefore has many acknowledgement steps that the other
    // threads could disturb.
    const auto [id, record] = exchange(dev, 0x64);
    ASSERT_EQ(id, 0x01);
    ASSERT_GT(record.size(), 1400u);
  }
  stop = true;
  for (auto& t : threads) {
    t.join();
  }
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(EnumerationTest, TraceFileShowsTheExchange) {
  hidsim::reset("4k");
  const std::string path = ::testing::TempDir() + "hidsim_trace_test.txt";
  ASSERT_TRUE(hidsim::set_trace(path));
  auto* dev = open(0xFE07);
  write(dev, report({0x03, 0x00, 0x00}));
  ASSERT_EQ(read(dev).size(), 64u);
  const auto short_report = report({0x03});
  // Passes only 10 of the 65 bytes of a valid ping, which gives the one violation counted at the
  // end.
  hid_write(dev, short_report.data(), 10);
  // Closes the trace file before it is read back.
  hidsim::set_trace("");

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const auto trace = text.str();
  const std::string dev_path = vendor_path(0xFE07);
  // The written line begins with hidapi's report number 00 before packet id 03; the read line
  // below has no number byte.
  EXPECT_NE(trace.find(" W " + dev_path + " 00 03 00 00 00"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" R " + dev_path + " 03 00 00 00"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" V " + dev_path + " write of 10 bytes"), std::string::npos) << trace;
  // every line starts with the time in microseconds
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    // The cast is needed because isdigit is undefined for negative char values.
    EXPECT_TRUE(!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) << line;
  }
  EXPECT_EQ(hidsim::violation_count(), 1u);
}

// A machine that sleeps through the whole restart sees the device present before and after it,
// never gone: the watch counts the arrival all the same.
TEST_F(EnumerationTest, ARestartIsSeenThoughNobodyLookedWhileTheDeviceWasAway) {
  hidsim::reset("4k,kb");
  auto* dev = open(0xFE07);
  // Both watches must exist before the reset. The one on kb-1 is the counter-check: the restart of
  // another device must not count for it.
  const hidsim::RestartWatch restart("4k-1");
  const hidsim::RestartWatch other("kb-1");
  ASSERT_EQ(exchange(dev, 15).first, reply_ok);  // Reset
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_TRUE(restart.back());
  EXPECT_FALSE(other.back(std::chrono::milliseconds(100)));
  const auto listed = hidsim::devices();
  ASSERT_EQ(listed.size(), 2u);
  // The first attach and the return after the restart make 2 arrivals, while the untouched
  // keyboard stays at 1.
  EXPECT_EQ(listed[0].arrivals, 2u);
  EXPECT_FALSE(listed[0].paths.empty());
  EXPECT_EQ(listed[1].arrivals, 1u);
}

}  // namespace
