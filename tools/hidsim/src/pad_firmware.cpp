/*
 * Answers the requests of the three pad families from one class, with the family choosing the
 * reply layout and the framing of writes. handle dispatches on the packet id and acts on the two
 * records, the calibration or the port. A Set request replaces only the record in use, and keeping
 * it is left to the separate Save request. The current time is passed down from handle or the
 * caller, so calibration and key readings within one reply agree on it.
 */
#include "pad_firmware.hpp"

#include <cmath>

#include "live_keys.hpp"
#include "wire.hpp"

namespace hidsim {
namespace {

std::size_t hall_keys(Family family) { return family == Family::Pad4k ? 4 : 3; }
// The SE v2 pad's side button, the SE v2.1 pad's three plain keys.
std::size_t plain_keys(Family family) {
  // These counts must match the plain keys live_values reads: one for SeV2, three for SeV21.
  return family == Family::SeV2 ? 1 : family == Family::SeV21 ? 3 : 0;
}

}  // namespace

// A fresh device starts with its records marked as not stored and its Hall keys as not calibrated.
// Both records hold the factory content either way.
PadFirmware::PadFirmware(const DeviceSetup& setup, Clock::time_point started)
    : family_(setup.family), version_(setup.version),
      key_(default_key_record(setup.family, false), !setup.fresh),
      light_(default_light_record(setup.family), !setup.fresh),
      calibration_(hall_keys(setup.family), !setup.fresh, setup.calibration),
      keys_(hall_keys(setup.family), plain_keys(setup.family)), started_(started) {}

Packet PadFirmware::handle(const Packet& request, Port& port) {
  const auto now = port.now();
  switch (request.id) {
    case 3:  // Ping
      // Ping is answered with its own id, not with id_ok.
      return {id_ping, {}};
    case 8:  // GetDeviceName
      return ok_text(family_info(family_).device_name);
    case 7:  // GetFirmwareVersion
      return ok_text(version_);
    case 16:  // GetStatus
      return status_reply(status(now));
    case 11:  // Debug
      return live_values(now);
    case 100:  // GetKeyConfig
      return {id_ok, key_.current};
    case 101:  // GetLightConfig
      return {id_ok, light_.current};
    case 102:  // SetKeyConfig
      return write_record(request, false, port);
    case 103:  // SetLightConfig
      return write_record(request, true, port);
    case 104:  // SaveKeyConfig
      key_.save();
      return {id_ok, {}};
    case 105:  // SaveLightConfig
      light_.save();
      return {id_ok, {}};
    case 106:  // ClearKeyConfig
      key_.clear();
      return {id_ok, {}};
    case 107:  // ClearLightConfig
      light_.clear();
      return {id_ok, {}};
    case 109:  // ClearHallConfig
      calibration_.clear();
      return {id_ok, {}};
    case 13:  // SetMiddlePoint
      // Acknowledged without changing anything in the simulated state.
      return {id_ok, {}};
    case 9:  // CalibrationKey: the pads calibrate all their Hall keys at once
      calibration_.start_all(now);
      return {id_ok, {}};
    case 10:  // EraseFirmware
      // The port carries out the transition; the request itself is still answered with id_ok.
      port.transition(Transition::EnterBootLoader);
      return {id_ok, {}};
    case 15:  // Reset
      port.transition(Transition::Reset);
      return {id_ok, {}};
    default:
      // Ids that belong to the pad packet set but have no case here, such as 5 or 108, also end up
      // here and get id_bad.
      port.violation("request id " + std::to_string(request.id) + " is no request of this pad");
      return {id_bad, {}};
  }
}

StatusFlags PadFirmware::status(Clock::time_point now) {
  // The light flag is always filled for a pad, so status_reply writes four flags instead of three.
  return {key_.stored, light_.stored, calibration_.all_calibrated(now), enabled_};
}

// The reply has no header or key count, so its layout follows from the family alone: four values
// per Hall key, then the plain keys. SeV21 packs the state of a key into one byte, the other two
// pads use two.
Packet PadFirmware::live_values(Clock::time_point now) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_);
  Packet reply{id_ok, {}};
  for (std::size_t k = 0; k < calibration_.size(); ++k) {
    const auto live = keys_.hall(k, elapsed, calibration_.calibrated(k, now), calibration_.calibrating(k, now));
    put_u16(reply.data, live.adc);
    put_u16(reply.data, live.linear);
    // A travel of 0.625 is sent as 125 here and as 63 in the whole percent of the other branch,
    // because lround rounds 62.5 away from zero.
    if (family_ == Family::SeV21) {
      // travel in half percent, key state in one byte
      put_u16(reply.data, static_cast<std::uint16_t>(std::lround(live.travel * 200.0)));
      reply.data.push_back(live.state);
    } else {
      put_u16(reply.data, static_cast<std::uint16_t>(std::lround(live.travel * 100.0)));
      put_u16(reply.data, live.state);
    }
  }
  // Plain keys are numbered on from the Hall keys, so on the SE pads the first one is key 3. This
  // holds because calibration_ and keys_ are built with the same Hall key count.
  const auto first_plain = calibration_.size();
  if (family_ == Family::SeV2) {
    put_u16(reply.data, keys_.plain(first_plain, elapsed));
  } else if (family_ == Family::SeV21) {
    for (std::size_t k = first_plain; k < first_plain + 3; ++k) {
      reply.data.push_back(keys_.plain(k, elapsed));
    }
  }
  return reply;
}

Packet PadFirmware::write_record(const Packet& request, bool light, Port& port) {
  const auto framing = family_ == Family::Pad4k ? WriteFraming::Plain : WriteFraming::Padded;
  // A local copy lets the check lambdas capture the family without capturing this.
  const auto family = family_;
  auto record = light
      ? take_record(request, framing, "SetLightConfig",
                    [family](auto bytes) { return check_light_record(family, bytes); }, port)
      : take_record(request, framing, "SetKeyConfig",
                    [family](auto bytes) { return check_key_record(family, false, bytes); }, port);
  // On a refused write the record in use stays as it was.
  if (!record) {
    return {id_bad, {}};
  }
  (light ? light_ : key_).current = std::move(*record);
  return {id_ok, {}};
}

void PadFirmware::corrupt_records() {
  key_.corrupt();
  light_.corrupt();
}

// The enabled flag and the start time are left alone, so the key rhythms run on across a reboot.
void PadFirmware::reboot() {
  key_.reboot();
  light_.reboot();
  calibration_.interrupt();
}

FirmwareState PadFirmware::state(Clock::time_point now) {
  return {family_, version_, status(now), calibration_.calibrated_keys(now), key_, light_};
}

void PadFirmware::change_status(const StatusChange& change) {
  // This tests whether the flag was given, not its value, so a change to false is applied as well.
  if (change.key) {
    key_.set_stored(*change.key);
  }
  if (change.light) {
    light_.set_stored(*change.light);
  }
  if (change.hall) {
    calibration_.set_all(*change.hall);
  }
  enabled_ = change.enabled.value_or(enabled_);
}

}  // namespace hidsim
