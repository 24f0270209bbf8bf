#pragma once

#include <optional>
#include <string>

#include "calibration.hpp"
#include "device_setup.hpp"
#include "firmware.hpp"
#include "firmware_state.hpp"
#include "key_readings.hpp"
#include "stored_record.hpp"

namespace hidsim {

// Firmware of the 64-key keyboard and the v3 pad: board packet-id set, one key record, live
// values fetched in parts. A keyboard on firmware 0.1.2 keeps the older record without SOCD fields.
class BoardFirmware : public Firmware {
 public:
  BoardFirmware(const DeviceSetup& setup, Clock::time_point started);

  Packet handle(const Packet& request, Port& port) override;
  void corrupt_records() override;
  void reboot() override;
  FirmwareState state(Clock::time_point now) override;
  void change_status(const StatusChange& change) override;
  KeyReadings& keys() override { return keys_; }

 private:
  StatusFlags status(Clock::time_point now);
  // Part number of a request for per-key data, or nothing when it is missing (a violation)
  // or outside `parts`.
  std::optional<std::size_t> part(const Packet& request, std::size_t parts, Port& port);
  Packet calibrate(const Packet& request, Port& port);
  Packet key_states(std::size_t first, std::size_t count, Clock::time_point now);
  Packet key_values(std::size_t first, std::size_t count, Clock::time_point now);
  Packet debug_records(std::size_t first, Clock::time_point now);
  Packet hall_ranges(std::size_t first, std::size_t count, Clock::time_point now);
  Packet calibration_flags(std::size_t first, std::size_t count, Clock::time_point now);

  bool keyboard_;
  bool old_form_;
  std::string version_;
  StoredRecord key_;
  Calibration calibration_;
  KeyReadings keys_;
  bool enabled_ = true;
  Clock::time_point started_;
};

}  // namespace hidsim
