/*
 * Holds single keys at chosen values through the control's "key" command and checks that the
 * device's live replies carry them. The table test finds a key's bytes in the replies of the
 * different families, and the other tests follow one key over time: held, let go, and during a
 * calibration. Unheld keys keep moving, so comparisons are limited to the bytes of the held key.
 */
#include "sim_fixture.hpp"

namespace {

class HeldKeyTest : public SimTest {};

using Bytes = std::vector<std::uint8_t>;

// Raw values at rest and at the bottom: key 0 reads 400 to 3200, key 1 407 to 3189, key 2 414 to
// 3178, key 9 463 to 3161.
TEST_F(HeldKeyTest, LiveValueRepliesCarryTheHeldReading) {
  struct Case {
    const char* name;
    const char* setup;
    const char* settings;  // after "key <id> "
    std::uint8_t request;
    Bytes request_data;
    // Key number times record size, counted within the requested part: keyboard key 9 is the
    // second key of part 1, hence 6, and key 61 is the second of part 2 of the raw values, hence
    // 2.
    std::size_t offset;  // of the reading in the reply data
    Bytes reading;
  };
  // Numbers are sent high byte first. Key 1 of the SE v2.1 pad at travel=50 reads 0x0706 = 1798,
  // halfway between 407 and 3189, then 0x07D0 = 2000 and 0x0064 = 100 half percent. States: 0
  // pressed, 1 released, 2 calibrating.
  const Case cases[] = {
      {"4-key pad key at the bottom", "4k", "2 travel=100", 11, {}, 16,
       {0x0C, 0x6A, 0x0F, 0xA0, 0x00, 0x64, 0x00, 0x00}},
      {"raw value fixed on a released key", "4k", "0 state=released adc=1234", 11, {}, 0,
       {0x04, 0xD2, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
      {"a state that is none", "4k", "3 travel=0 state=3", 11, {}, 30, {0x00, 0x03}},
      {"uncalibrated key reads no travel", "4k+fresh", "0 travel=100", 11, {}, 0,
       {0x0C, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"linear value fixed", "3k", "1 travel=0 linear=777", 11, {}, 8,
       {0x01, 0x97, 0x03, 0x09, 0x00, 0x00, 0x00, 0x01}},
      {"SE v2 side button", "3k", "3 state=calibrating", 11, {}, 24, {0x00, 0x02}},
      {"SE v2.1 travel in half percent", "21se", "1 travel=50", 11, {}, 7,
       {0x07, 0x06, 0x07, 0xD0, 0x00, 0x64, 0x00}},
      {"SE v2.1 plain key", "21se", "5 state=2", 11, {}, 23, {0x02}},
      {"keyboard debug record", "kb", "9 travel=100", 11, {1}, 6, {0x0C, 0x59, 0x0F, 0xA0, 0xC8, 0x00}},
      {"keyboard key state", "kb", "40 state=calibrating", 51, {1}, 8, {0x02}},
      {"keyboard raw value", "kb", "61 adc=4321", 50, {2}, 2, {0x10, 0xE1}},
      {"v3 plain key", "v3", "6 state=2", 11, {0}, 36, {0x00, 0x00, 0x00, 0x00, 0x00, 0x02}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [id, dev] = only(c.setup);
    ASSERT_EQ(hidsim::command("key " + id + " " + c.settings), "ok\n");
    const auto [reply_id, data] = exchange(dev, c.request, c.request_data);
    EXPECT_EQ(reply_id, reply_ok);
    // Has to stop the test, since the iterators below would run past the end of a shorter reply.
    ASSERT_GE(data.size(), c.offset + c.reading.size());
    EXPECT_EQ(Bytes(data.begin() + static_cast<std::ptrdiff_t>(c.offset),
                    data.begin() + static_cast<std::ptrdiff_t>(c.offset + c.reading.size())),
              c.reading);
  }
}

TEST_F(HeldKeyTest, HeldKeyStaysStillUntilLetGo) {
  hidsim::reset("4k");
  auto* dev = open(0xFE07);
  ASSERT_EQ(hidsim::command("key 4k-1 0 travel=30"), "ok\n");
  // Cuts out key 0, as the other three keys go on moving and would spoil the comparison.
  const auto record = [&] {
    const auto data = exchange(dev, 11).second;
    return Bytes(data.begin(), data.begin() + 8);
  };
  const auto held = record();
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(record(), held);
  }
  ASSERT_EQ(hidsim::command("key 4k-1 0 auto"), "ok\n");
  bool moved = false;
  // Allows up to 20 samples for the released key to leave the value it was held at.
  for (int i = 0; i < 20 && !moved; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    moved = record() != held;
  }
  EXPECT_TRUE(moved);
}

TEST_F(HeldKeyTest, HeldKeyReadsCalibratingWhileTheDeviceCalibrates) {
  hidsim::reset("3k+cal=5000");
  auto* dev = open(0xFE17);
  ASSERT_EQ(hidsim::command("key 3k-1 0 travel=100"), "ok\n");
  ASSERT_EQ(exchange(dev, 9).first, reply_ok);  // CalibrationKey
  const auto data = exchange(dev, 11).second;
  // The calibration's state 2 wins over the state that comes with travel=100.
  EXPECT_EQ(Bytes(data.begin() + 6, data.begin() + 8), (Bytes{0x00, 0x02}));
}

}  // namespace
