/*
 * Checks the simulated firmware's answers to configuration, calibration and live-value requests
 * for several device families. Requests go out as raw packets through exchange(), or long_write()
 * when the frame outgrows one report, and the reply id and data are compared with fixed values.
 * Records pass through two stages, loaded by a Set request and kept by a Save request, and the
 * status reply shows which parts are saved or calibrated. The violation count separates mistakes
 * of the host from requests that are merely refused.
 */
#include "sim_fixture.hpp"

namespace {

class FirmwareTest : public SimTest {};

using Bytes = std::vector<std::uint8_t>;

// Reply id of a refused request, the counterpart of reply_ok.
const std::uint8_t bad = 0x02;

TEST_F(FirmwareTest, PadStatusFollowsSaveClearAndCalibration) {
  hidsim::reset("4k+fresh+cal=3000");
  auto* dev = open(0xFE07);
  // Status bytes of a pad, in order: key record saved, light record saved, calibrated, enabled.
  EXPECT_EQ(exchange(dev, 16), std::make_pair(reply_ok, Bytes{0, 0, 0, 1}));
  EXPECT_EQ(exchange(dev, 104).first, reply_ok);  // SaveKeyConfig
  EXPECT_EQ(exchange(dev, 105).first, reply_ok);  // SaveLightConfig
  EXPECT_EQ(exchange(dev, 16).second, (Bytes{1, 1, 0, 1}));

  EXPECT_EQ(exchange(dev, 9).first, reply_ok);  // CalibrationKey
  auto live = exchange(dev, 11).second;   // Debug: four 8-byte records
  ASSERT_EQ(live.size(), 32u);
  // The last two bytes of a record hold the key's state, high byte first; 2 is calibrating.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(live[8 * k + 6], 0);
    EXPECT_EQ(live[8 * k + 7], 2) << "key " << k << " should be calibrating";
  }
  // The calibration flag stays 0 while the keys are still being calibrated, so the line below has
  // to poll for it.
  EXPECT_EQ(exchange(dev, 16).second[2], 0);
  EXPECT_TRUE(eventually([&] { return exchange(dev, 16).second == Bytes{1, 1, 1, 1}; }));
  EXPECT_EQ(exchange(dev, 13).first, reply_ok);  // SetMiddlePoint

  EXPECT_EQ(exchange(dev, 106).first, reply_ok);  // ClearKeyConfig
  EXPECT_EQ(exchange(dev, 109).first, reply_ok);  // ClearHallConfig
  EXPECT_EQ(exchange(dev, 16).second, (Bytes{0, 1, 0, 1}));
  EXPECT_EQ(exchange(dev, 107).first, reply_ok);  // ClearLightConfig
  EXPECT_EQ(exchange(dev, 16).second, (Bytes{0, 0, 0, 1}));
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(FirmwareTest, LiveValuesHaveTheFamilysLayoutAndMove) {
  hidsim::reset("4k,3k,21se");
  struct Case {
    unsigned short pid;
    std::size_t size;
  };
  // 4k: four keys of 8 bytes. 3k: three keys of 8 and a side button of 2. 21se: three keys of 7
  // and three plain keys of 1.
  for (const auto c : {Case{0xFE07, 32}, Case{0xFE17, 26}, Case{0xFB03, 24}}) {
    SCOPED_TRACE(c.pid);
    auto* dev = open(c.pid);
    const auto first = exchange(dev, 11);
    EXPECT_EQ(first.first, reply_ok);
    EXPECT_EQ(first.second.size(), c.size);
    bool moved = false;
    // Two samples can happen to be equal, so up to 20 are taken, 60 ms apart, until one differs
    // from the first.
    for (int i = 0; i < 20 && !moved; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      moved = exchange(dev, 11).second != first.second;
    }
    EXPECT_TRUE(moved);
  }
}

TEST_F(FirmwareTest, KeyRecordIsStoredAsSentAndReturnedOnRead) {
  hidsim::reset("4k");
  auto* dev = open(0xFE07);
  auto [id, record] = exchange(dev, 100);  // GetKeyConfig: the factory record, 119 bytes
  ASSERT_EQ(id, reply_ok);
  ASSERT_EQ(record.size(), 119u);
  EXPECT_EQ(Bytes(record.end() - 5, record.end()), (Bytes{0x63, 0x65, 0x68, 0x73, 0xF5}));  // "ehs" true
  // Five bytes open the record and four more lead to this value. Both 8 and 9 are one-byte CBOR
  // integers, so the length stays 119.
  record[9] = 0x09;  // the first key's press travel: 8 -> 9
  EXPECT_EQ(long_write(dev, 102, record).first, reply_ok);
  EXPECT_EQ(exchange(dev, 100).second, record);
  // A restart drops what was not saved.
  const hidsim::RestartWatch restart("4k-1");
  // The watch has to exist before this request, or a quick restart could be over before anyone
  // looks.
  EXPECT_EQ(exchange(dev, 15).first, reply_ok);
  ASSERT_TRUE(restart.back());
  // The earlier handle belongs to the device as it was before the restart; it stays in open_ and
  // is closed in TearDown.
  dev = open(0xFE07);
  EXPECT_EQ(exchange(dev, 100).second[9], 0x08);
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(FirmwareTest, RecordsLackingAKeyAreRefused) {
  hidsim::reset("4k,v3");
  auto* pad = open(0xFE07);
  // {"ks": [], "jet": 1}: no "cr", "kf", "ehs", and no four keys
  const Bytes broken = {0xA2, 0x62, 0x6B, 0x73, 0x80, 0x63, 0x6A, 0x65, 0x74, 0x01};
  EXPECT_EQ(exchange(pad, 102, broken).first, bad);
  // 0xFF alone is the CBOR "break" code and no data item, so this fails as a light record.
  EXPECT_EQ(exchange(pad, 103, {0xFF}).first, bad);
  EXPECT_EQ(hidsim::violation_count(), 2u);
  EXPECT_EQ(exchange(pad, 100).second.size(), 119u);  // unchanged
}

TEST_F(FirmwareTest, KeyboardOnFirmware012KeepsTheOlderRecord) {
  hidsim::reset("kb@0.1.2,kb");
  const auto devices = hidsim::devices();
  // Both keyboards have the same product id and open() would find the first one twice, so they are
  // told apart by their place in the setup string.
  auto* old_kb = hid_open_path(devices[0].paths.back().c_str());
  auto* new_kb = hid_open_path(devices[1].paths.back().c_str());
  open_.push_back(old_kb);
  open_.push_back(new_kb);
  auto old_record = exchange(old_kb, 100).second;
  auto new_record = exchange(new_kb, 100).second;
  // A CBOR map of up to 23 entries starts with 0xA0 plus their number.
  EXPECT_EQ(old_record[0], 0xA9);  // nine entries
  EXPECT_EQ(new_record[0], 0xAB);  // eleven entries
  // the current form ends with "spc" 0 and five empty SOCD slots
  const Bytes tail = {0x63, 0x73, 0x70, 0x63, 0x00, 0x62, 0x73, 0x6F, 0x85};
  EXPECT_TRUE(std::search(new_record.begin(), new_record.end(), tail.begin(), tail.end()) != new_record.end());
  // Nine bytes of tail and five empty slots of 7 bytes each make the current record 44 bytes
  // longer.
  EXPECT_EQ(new_record.size() - old_record.size(), tail.size() + 5 * 7);

  // the old firmware takes the older form; the current one refuses it
  EXPECT_EQ(long_write(old_kb, 102, old_record).first, reply_ok);
  EXPECT_EQ(hidsim::violation_count(), 0u);
  EXPECT_EQ(long_write(new_kb, 102, old_record).first, bad);
  EXPECT_EQ(hidsim::violation_count(), 1u);
}

TEST_F(FirmwareTest, BoardLiveReadsAnswerPerPart) {
  hidsim::reset("kb+cal=100,v3");
  auto* kb = open(0xFB01);
  struct Case {
    std::uint8_t id;
    std::uint8_t part;
    std::size_t size;
  };
  // The parts together cover 64 keys. Request 51 has one byte per key (32 + 32), request 50 two
  // bytes (30 + 30 + 4 keys), and request 11 six bytes for eight keys in each of the parts 0 to 7.
  const Case kb_cases[] = {{51, 0, 32}, {51, 1, 32}, {50, 0, 60}, {50, 1, 60}, {50, 2, 8},
                           {11, 0, 48}, {11, 7, 48}, {108, 3, 48}, {52, 1, 32}};
  for (const auto& c : kb_cases) {
    SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.part));
    const auto reply = exchange(kb, c.id, {c.part});
    EXPECT_EQ(reply.first, reply_ok);
    EXPECT_EQ(reply.second.size(), c.size);
  }
  EXPECT_EQ(exchange(kb, 11, {8}).first, bad);  // no part 8: refused
  EXPECT_EQ(hidsim::violation_count(), 0u);
  EXPECT_EQ(exchange(kb, 51, {}).first, bad);  // no part number at all: a host mistake
  EXPECT_EQ(hidsim::violation_count(), 1u);

  auto* v3 = open(0xFB02);
  const Case v3_cases[] = {{51, 0, 4}, {50, 0, 8}, {11, 0, 42}, {108, 0, 24}, {52, 0, 4}, {16, 0, 3}};
  for (const auto& c : v3_cases) {
    SCOPED_TRACE("v3 " + std::to_string(c.id));
    EXPECT_EQ(exchange(v3, c.id, {c.part}).second.size(), c.size);
  }
}

TEST_F(FirmwareTest, KeyboardCalibratesTheGivenKeys) {
  hidsim::reset("kb+cal=3000");
  auto* kb = open(0xFB01);
  // Without "fresh" the keyboard starts out calibrated, so the calibration is cleared first.
  EXPECT_EQ(exchange(kb, 109).first, reply_ok);  // ClearHallConfig: nothing calibrated
  EXPECT_EQ(exchange(kb, 16).second, (Bytes{1, 0, 1}));
  EXPECT_EQ(exchange(kb, 52, {0}).second, Bytes(32, 0));
  EXPECT_EQ(exchange(kb, 108, {0}).second, Bytes(48, 0));

  EXPECT_EQ(exchange(kb, 9, {3, 17}).first, reply_ok);
  const auto states = exchange(kb, 51, {0}).second;
  EXPECT_EQ(states[3], 2);
  EXPECT_EQ(states[17], 2);
  EXPECT_NE(states[4], 2);
  ASSERT_TRUE(eventually([&] { return exchange(kb, 52, {0}).second[3] == 1; }));
  const auto flags = exchange(kb, 52, {0}).second;
  EXPECT_EQ(flags[3], 1);
  EXPECT_EQ(flags[17], 1);
  EXPECT_EQ(flags[4], 0);
  // Keys are numbered 0 to 63.
  EXPECT_EQ(exchange(kb, 9, {64}).first, bad);

  std::vector<std::uint8_t> all(64);
  for (std::uint8_t k = 0; k < 64; ++k) {
    all[k] = k;
  }
  // 64 key numbers exceed the 61 data bytes that exchange() can put into its single report.
  EXPECT_EQ(long_write(kb, 9, all).first, reply_ok);
  // A keyboard's status has no light byte: key record, calibration, enabled. The middle one turns
  // 1 when all 64 keys are done.
  EXPECT_TRUE(eventually([&] { return exchange(kb, 16).second == Bytes{1, 1, 1}; }));
  const auto range = exchange(kb, 108, {0}).second;
  EXPECT_GT((range[0] << 8) | range[1], (range[2] << 8) | range[3]);  // adc_max above adc_min
}

}  // namespace
