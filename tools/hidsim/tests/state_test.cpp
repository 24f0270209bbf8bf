/*
 * Checks the control's view of a device, read with "state" and changed with "set-status", against
 * what the device itself answers over HID. For a key record the view has a loaded copy, which the
 * device works with, and a saved copy, which a restart brings back. Tests change one side and read
 * the other: a record written by request shows up in the state, and a flag set through the control
 * shows up in the status reply. Records that cannot be shown as they are have a substitute form.
 */
#include "sim_fixture.hpp"

namespace {

class StateTest : public SimTest {};

using Bytes = std::vector<std::uint8_t>;
using nlohmann::json;

TEST_F(StateTest, ShowsEachFamilysFlagsAndRecords) {
  struct Case {
    const char* name;
    const char* setup;
    const char* version;
    // Keyboards and the v3 pad have no "light" flag, so the comparison of the whole object also
    // proves its absence.
    json status;
    std::size_t hall_keys;
    bool light;
    const char* key_field;     // a field of the family's key record
    const char* absent_field;  // a field the family's key record lacks
  };
  const Case cases[] = {
      {"4-key pad", "4k", "0.1.1", {{"key", true}, {"light", true}, {"hall", true}, {"enabled", true}}, 4, true,
       "ehs", "sbd"},
      {"fresh SE v2 pad", "3k+fresh", "0.1.1",
       {{"key", false}, {"light", false}, {"hall", false}, {"enabled", true}}, 3, true, "sbd", "sb"},
      {"SE v2.1 pad", "21se", "0.1.2", {{"key", true}, {"light", true}, {"hall", true}, {"enabled", true}}, 3, true,
       "sb", "sbd"},
      {"keyboard on 0.1.2", "kb@0.1.2", "0.1.2", {{"key", true}, {"hall", true}, {"enabled", true}}, 64, false,
       "km", "spc"},
      {"v3 pad", "v3", "0.1.3", {{"key", true}, {"hall", true}, {"enabled", true}}, 4, false, "spc", "ehs"},
  };
  hidsim::reset();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Devices add up over the loop, as nothing is detached between rows; the returned id keeps
    // them apart.
    const auto id = hidsim::attach(c.setup);
    const auto shown = state(id);
    EXPECT_EQ(shown["id"], id);
    // The id is the family, a hyphen and a number, so "4k-1" gives "4k".
    EXPECT_EQ(shown["family"], id.substr(0, id.find('-')));
    EXPECT_EQ(shown["version"], c.version);
    EXPECT_EQ(shown["status"], c.status);
    // A list with one entry per calibrated key position, all equal to the "hall" flag of the row:
    // three times false for the fresh SE v2 pad.
    EXPECT_EQ(shown["calibrated"], json(std::vector<bool>(c.hall_keys, shown["status"]["hall"].get<bool>())));
    EXPECT_EQ(shown.contains("light"), c.light);
    EXPECT_TRUE(shown["key"]["loaded"].contains(c.key_field));
    EXPECT_FALSE(shown["key"]["loaded"].contains(c.absent_field));
    // This holds for the fresh pad too: with nothing saved by a host, both copies are the factory
    // record.
    EXPECT_EQ(shown["key"]["loaded"], shown["key"]["saved"]);
  }
}

TEST_F(StateTest, TellsWrittenFromSaved) {
  hidsim::reset("4k+fresh");
  auto* dev = open(0xFE07);
  auto record = exchange(dev, 100).second;
  ASSERT_EQ(record[9], 0x08);  // the first key's press travel
  record[9] = 0x09;
  ASSERT_EQ(long_write(dev, 102, record).first, reply_ok);  // SetKeyConfig

  // Writing changes the loaded copy alone, and the "key" flag stays false until the save request.
  auto shown = state("4k-1");
  EXPECT_EQ(shown["key"]["loaded"]["ks"][0]["pp"], 9);
  EXPECT_EQ(shown["key"]["saved"]["ks"][0]["pp"], 8);
  EXPECT_EQ(shown["status"]["key"], false);

  ASSERT_EQ(exchange(dev, 104).first, reply_ok);  // SaveKeyConfig
  shown = state("4k-1");
  EXPECT_EQ(shown["key"]["saved"]["ks"][0]["pp"], 9);
  EXPECT_EQ(shown["status"]["key"], true);
  EXPECT_EQ(shown["status"]["light"], false);  // the light record was not saved

  // Clearing resets both copies at once, with no save request needed.
  ASSERT_EQ(exchange(dev, 106).first, reply_ok);  // ClearKeyConfig: back to the factory record
  shown = state("4k-1");
  EXPECT_EQ(shown["key"]["loaded"]["ks"][0]["pp"], 8);
  EXPECT_EQ(shown["key"]["saved"]["ks"][0]["pp"], 8);
  EXPECT_EQ(shown["status"]["key"], false);
}

TEST_F(StateTest, ShowsARecordThatIsNoCborAsItsBytes) {
  hidsim::reset("kb");
  hidsim::inject_fault("kb-1", "bad-cbor");
  const auto shown = state("kb-1");
  // The six bytes in hexadecimal take the place of the decoded map. The extra parentheses keep the
  // macro from splitting its arguments at the comma.
  EXPECT_EQ(shown["key"]["loaded"], (json{{"undecodable", "a5626b731c00"}}));
  EXPECT_EQ(shown["key"]["saved"], shown["key"]["loaded"]);
}

TEST_F(StateTest, ShowsARecordWhoseTextIsNoUtf8) {
  hidsim::reset("4k");
  auto* dev = open(0xFE07);
  auto record = exchange(dev, 100).second;
  ASSERT_EQ(record[0], 0xA5);
  record[0] = 0xA6;  // one more entry: the key "\xFF" with the value 0
  // 0x61 announces a text of one byte, and 0xFF never occurs in UTF-8. The first byte has to be
  // raised along with this, or the new entry would lie outside the map.
  record.insert(record.end(), {0x61, 0xFF, 0x00});
  ASSERT_EQ(long_write(dev, 102, record).first, reply_ok);
  const auto shown = state("4k-1");
  // The three bytes are U+FFFD in UTF-8. JSON text must be valid Unicode, so the key cannot appear
  // with its own byte.
  EXPECT_EQ(shown["key"]["loaded"]["\xEF\xBF\xBD"], 0) << "shown with the replacement character";
}

TEST_F(StateTest, ShowsWhichKeysAreCalibrated) {
  hidsim::reset("kb+fresh+cal=3000");
  auto* kb = open(0xFB01);
  ASSERT_EQ(exchange(kb, 9, {3, 17}).first, reply_ok);  // CalibrationKey
  EXPECT_EQ(state("kb-1")["calibrated"][3], false) << "a key still calibrating is not calibrated";
  ASSERT_TRUE(eventually([&] { return state("kb-1")["calibrated"][3] == true; }));
  std::vector<bool> expected(64, false);
  expected[3] = expected[17] = true;
  const auto shown = state("kb-1");
  EXPECT_EQ(shown["calibrated"], json(expected));
  // The flag stands for the whole keyboard, so two calibrated keys out of 64 leave it false.
  EXPECT_EQ(shown["status"]["hall"], false);
}

TEST_F(StateTest, SetStatusChangesWhatTheDeviceReports) {
  struct Case {
    const char* name;
    const char* setup;
    const char* settings;
    Bytes status;  // the GetStatus reply data afterwards
  };
  // Pads answer key, light, hall, enabled; the keyboard and the v3 pad answer key, hall, enabled.
  // So "key=0 enabled=0" on the v3 pad gives 0, 1, 0, and flags not named keep their value.
  const Case cases[] = {
      {"pad without a stored key record", "4k", "key=0", {0, 1, 1, 1}},
      {"pad without light record, uncalibrated", "3k", "light=0 hall=0", {1, 0, 0, 1}},
      {"disabled pad", "21se", "enabled=0", {1, 1, 1, 0}},
      {"fresh pad made whole", "4k+fresh", "key=1 light=1 hall=1", {1, 1, 1, 1}},
      {"uncalibrated keyboard", "kb", "hall=0", {1, 0, 1}},
      {"v3 pad without key record, disabled", "v3", "key=0 enabled=0", {0, 1, 0}},
      {"the last setting of a flag counts", "4k", "hall=0 hall=1", {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [id, dev] = only(c.setup);
    EXPECT_EQ(hidsim::command("set-status " + id + " " + c.settings), "ok\n");
    EXPECT_EQ(exchange(dev, 16), std::make_pair(reply_ok, c.status));  // GetStatus
  }
  EXPECT_EQ(hidsim::violation_count(), 0u);
}

TEST_F(StateTest, CalibrationSetFromOutsideShowsInTheHallRanges) {
  hidsim::reset("kb+fresh");
  auto* kb = open(0xFB01);
  EXPECT_EQ(exchange(kb, 108, {0}).second, Bytes(48, 0));  // GetHallConfig: nothing calibrated
  ASSERT_EQ(hidsim::command("set-status kb-1 hall=1"), "ok\n");
  const auto range = exchange(kb, 108, {0}).second;
  // Three numbers for key 0, high byte first: 3200 at the bottom, 400 at rest, and 1600.
  EXPECT_EQ(Bytes(range.begin(), range.begin() + 6), (Bytes{0x0C, 0x80, 0x01, 0x90, 0x06, 0x40}));
  // Part 1 covers the keys 32 to 63, so the flag has reached the upper half of the keyboard as
  // well.
  EXPECT_EQ(exchange(kb, 52, {1}).second, Bytes(32, 1));  // CalibrateKeyStatus
}

TEST_F(StateTest, KeyFlagClearedKeepsTheLoadedRecordUntilARestart) {
  hidsim::reset("4k");
  auto* dev = open(0xFE07);
  auto record = exchange(dev, 100).second;
  record[9] = 0x09;
  ASSERT_EQ(long_write(dev, 102, record).first, reply_ok);
  ASSERT_EQ(exchange(dev, 104).first, reply_ok);
  // This drops the saved copy, although the record had just been saved, and leaves the loaded one
  // alone.
  ASSERT_EQ(hidsim::command("set-status 4k-1 key=0"), "ok\n");
  const auto shown = state("4k-1");
  EXPECT_EQ(shown["key"]["loaded"]["ks"][0]["pp"], 9);
  EXPECT_EQ(shown["key"]["saved"]["ks"][0]["pp"], 8) << "the flash holds the factory record again";

  // Created before the reset request, so that a short absence of the device is not missed.
  const hidsim::RestartWatch restart("4k-1");
  ASSERT_EQ(exchange(dev, 15).first, reply_ok);  // Reset
  ASSERT_TRUE(restart.back());
  dev = open(0xFE07);
  // The restart loads the saved copy, and the travel goes from 9 back to the factory value 8.
  EXPECT_EQ(exchange(dev, 100).second[9], 0x08);
  // The cleared key flag outlasts the restart, and so do the light and calibration flags.
  EXPECT_EQ(exchange(dev, 16).second, (Bytes{0, 1, 1, 1}));
}

}  // namespace
