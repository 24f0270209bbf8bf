#pragma once

#include <string>

#include "calibration.hpp"
#include "device_setup.hpp"
#include "firmware.hpp"
#include "firmware_state.hpp"
#include "key_readings.hpp"
#include "stored_record.hpp"

namespace hidsim {

// Firmware of the three small pads (4-key, SE v2, SE v2.1): pad packet-id set, a key and a light
// record, live values of every key in one Debug reply.
class PadFirmware : public Firmware {
 public:
  PadFirmware(const DeviceSetup& setup, Clock::time_point started);

  Packet handle(const Packet& request, Port& port) override;
  void corrupt_records() override;
  void reboot() override;
  FirmwareState state(Clock::time_point now) override;
  void change_status(const StatusChange& change) override;
  KeyReadings& keys() override { return keys_; }

 private:
  StatusFlags status(Clock::time_point now);
  Packet live_values(Clock::time_point now);
  Packet write_record(const Packet& request, bool light, Port& port);

  Family family_;
  std::string version_;
  StoredRecord key_;
  StoredRecord light_;
  Calibration calibration_;
  KeyReadings keys_;
  bool enabled_ = true;
  Clock::time_point started_;
};

}  // namespace hidsim
