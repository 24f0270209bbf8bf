/*
 * Sends unsuitable control commands to simulated devices and checks that each is refused with the
 * right message and without side effects. One snapshot of the pad's state is taken before the
 * whole table and compared after it, so a command that changed something and still answered with
 * an error is caught at the end.
 */
#include "sim_fixture.hpp"

namespace {

class ControlInputTest : public SimTest {};

TEST_F(ControlInputTest, CommandsReachingIntoAFirmwareRefuseBadInputAndChangeNothing) {
  // The commands below rely on these ids: the first device of a family gets the number 1, as in
  // 4k-1.
  hidsim::reset("4k,3k,kb,iap");
  const auto before = state("4k-1");
  struct Case {
    const char* command;
    const char* error;  // the start of the answer
  };
  const Case cases[] = {
      {"state nothing", "error: no device nothing"},
      {"state iap-1", "error: a boot loader keeps no records"},
      {"set-status kb-1 light=1", "error: this device keeps no light record"},
      {"set-status 4k-1 key=2", "error: 'key=2': a status flag is set to 0 or 1"},
      {"set-status 4k-1 key", "error: 'key': a status flag is set to 0 or 1"},
      {"set-status 4k-1 lights=1", "error: unknown status flag 'lights'"},
      {"set-status 4k-1", "error: unknown command"},
      {"key 4k-1 4 travel=10", "error: this device has keys 0 to 3"},
      {"key 4k-1 x auto", "error: 'x' is no key number"},
      {"key 3k-1 3 travel=10", "error: key 3 has no Hall switch"},
      {"key 4k-1 0 travel=100.5", "error: travel takes a percentage from 0 to 100"},
      {"key 4k-1 0 travel=-1", "error: travel takes a percentage from 0 to 100"},
      {"key 4k-1 0 adc=65536", "error: adc takes a number from 0 to 65535"},
      {"key 4k-1 0 state=up", "error: state takes pressed, released, calibrating or a number"},
      {"key 4k-1 0 auto travel=5", "error: unknown key setting 'auto'"},
      {"fault kb-1 fail=SetLightConfig", "error: 'SetLightConfig' is no request of this device"},
      {"fault 4k-1 fail=DebugValue", "error: 'DebugValue' is no request of this device"},
      {"fault 4k-1 fail=2", "error: '2' is no request of this device"},
      {"fault 4k-1 fail=SetKeyConfig:256", "error: a failing request is answered with a packet id"},
      {"fault iap-1 fail=Ping", "error: a boot loader keeps no records"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const auto answer = hidsim::command(c.command);
    // rfind with position 0 can only match at the start, so this is a prefix test and the rest of
    // the answer stays free.
    EXPECT_EQ(answer.rfind(c.error, 0), 0u) << answer;
  }
  EXPECT_EQ(state("4k-1"), before);
  auto* dev = open(0xFE07);
  // Request 100 fetches the key record and 102 writes the same bytes back. Had the refused fault
  // on SetKeyConfig been armed anyway, this write would not be answered with 0x01.
  const auto record = exchange(dev, 100).second;
  EXPECT_EQ(long_write(dev, 102, record).first, 0x01) << "no failure of SetKeyConfig was left pending";
}

}  // namespace
