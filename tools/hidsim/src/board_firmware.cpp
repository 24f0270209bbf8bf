/*
 * Answers board requests by switching on the packet id and reading or changing three parts: the
 * key record, the calibration and the simulated key readings. Requests for live data first pass
 * through part(), whose result picks the range of keys a reply covers. Live values depend on the
 * time since started_, so the same request can answer differently later. Restarts are only asked
 * for through the Port; the object itself survives them, and reboot() is called on it before the
 * device returns as firmware. The keyboard has 64 Hall keys, the v3 pad four Hall keys followed by
 * three plain ones.
 */
#include "board_firmware.hpp"

#include <cmath>
#include <stdexcept>

#include "live_keys.hpp"
#include "wire.hpp"

namespace hidsim {
namespace {

// The v3 pad's Debug reply covers its four Hall keys and its three plain keys.
constexpr std::size_t v3_debug_records = 7;

}  // namespace

// The initialisers read keyboard_ and old_form_, and members are initialised in the order of their
// declaration, so these two must stay declared ahead of the others in the class.
BoardFirmware::BoardFirmware(const DeviceSetup& setup, Clock::time_point started)
    : keyboard_(setup.family == Family::Keyboard),
      old_form_(keyboard_ && setup.version == "0.1.2"),
      version_(setup.version),
      key_(default_key_record(setup.family, old_form_), !setup.fresh),
      calibration_(keyboard_ ? 64 : 4, !setup.fresh, setup.calibration),
      keys_(keyboard_ ? 64 : 4, keyboard_ ? 0 : v3_debug_records - 4),
      started_(started) {}

Packet BoardFirmware::handle(const Packet& request, Port& port) {
  const auto now = port.now();
  switch (request.id) {
    case 3:  // Ping
      return {id_ping, {}};
    case 8:  // GetDeviceName
      return ok_text(keyboard_ ? family_info(Family::Keyboard).device_name
                               : family_info(Family::V3).device_name);
    case 7:  // GetFirmwareVersion
      return ok_text(version_);
    case 16:  // GetStatus
      return status_reply(status(now));
    // The transition does not cut off the reply: the bus unplugs the device only after a delay, so
    // the OK returned here can still be delivered. The same holds for EraseFirmware.
    case 15:  // Reset
      port.transition(Transition::Reset);
      return {id_ok, {}};
    case 10:  // EraseFirmware
      port.transition(Transition::EnterBootLoader);
      return {id_ok, {}};
    case 9:  // CalibrationKey
      return calibrate(request, port);
    case 100:  // GetKeyConfig
      return {id_ok, key_.current};
    case 102: {  // SetKeyConfig
      const bool old_form = old_form_;
      const auto family = keyboard_ ? Family::Keyboard : Family::V3;
      // A refused record leaves key_.current as it was. An accepted one replaces only the current
      // record; key_.save() runs on a separate SaveKeyConfig request.
      auto record = take_record(request, WriteFraming::Plain, "SetKeyConfig",
                                [family, old_form](auto bytes) { return check_key_record(family, old_form, bytes); },
                                port);
      if (!record) {
        return {id_bad, {}};
      }
      key_.current = std::move(*record);
      return {id_ok, {}};
    }
    case 104:  // SaveKeyConfig
      key_.save();
      return {id_ok, {}};
    case 106:  // ClearKeyConfig
      key_.clear();
      return {id_ok, {}};
    case 109:  // ClearHallConfig
      calibration_.clear();
      return {id_ok, {}};
    case 51:  // DebugKeyState
      // The keyboard's 64 keys come in two parts of 32, so part 1 covers keys 32 to 63. The pad
      // has only part 0, with its four Hall keys.
      if (const auto n = part(request, keyboard_ ? 2 : 1, port)) {
        return keyboard_ ? key_states(32 * *n, 32, now) : key_states(0, 4, now);
      }
      return {id_bad, {}};
    case 50:  // DebugValue: 30, 30 and 4 values on the keyboard
      // Part 2 starts at key 60 and must be cut to 4 values; 30 would run past key 63.
      if (const auto n = part(request, keyboard_ ? 3 : 1, port)) {
        return keyboard_ ? key_values(30 * *n, *n == 2 ? 4 : 30, now) : key_values(0, 4, now);
      }
      return {id_bad, {}};
    case 11:  // Debug
      if (const auto p = part(request, keyboard_ ? 8 : 1, port)) {
        return debug_records(8 * *p, now);
      }
      return {id_bad, {}};
    case 108:  // GetHallConfig
      if (const auto p = part(request, keyboard_ ? 8 : 1, port)) {
        return keyboard_ ? hall_ranges(8 * *p, 8, now) : hall_ranges(0, 4, now);
      }
      return {id_bad, {}};
    case 52:  // CalibrateKeyStatus
      if (const auto n = part(request, keyboard_ ? 2 : 1, port)) {
        return keyboard_ ? calibration_flags(32 * *n, 32, now) : calibration_flags(0, 4, now);
      }
      return {id_bad, {}};
    default:
      port.violation("request id " + std::to_string(request.id) + " is no request of this device");
      return {id_bad, {}};
  }
}

// The result is below `parts`, so callers multiply it into a first key without another range
// check.
std::optional<std::size_t> BoardFirmware::part(const Packet& request, std::size_t parts, Port& port) {
  if (request.data.empty()) {
    port.violation("request id " + std::to_string(request.id) + " without its part number");
    return std::nullopt;
  }
  if (request.data[0] >= parts) {
    // a part the caller asked for, not a protocol mistake: refused, but no violation
    port.note("request id " + std::to_string(request.id) + " for part " +
                   std::to_string(request.data[0]) + "; this device has " + std::to_string(parts));
    return std::nullopt;
  }
  return request.data[0];
}

Packet BoardFirmware::calibrate(const Packet& request, Port& port) {
  // All keys are checked before any calibration starts, so a request naming one bad key changes
  // nothing. An empty list is accepted and starts nothing.
  for (const auto key : request.data) {
    if (key >= calibration_.size()) {
      port.note("calibration of key " + std::to_string(key) + ", which does not exist, refused");
      return {id_bad, {}};
    }
  }
  for (const auto key : request.data) {
    calibration_.start(key, port.now());
  }
  return {id_ok, {}};
}

Packet BoardFirmware::key_states(std::size_t first, std::size_t count, Clock::time_point now) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_);
  Packet reply{id_ok, {}};
  for (std::size_t k = first; k < first + count; ++k) {
    reply.data.push_back(
        keys_.hall(k, elapsed, calibration_.calibrated(k, now), calibration_.calibrating(k, now)).state);
  }
  return reply;
}

Packet BoardFirmware::key_values(std::size_t first, std::size_t count, Clock::time_point now) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_);
  Packet reply{id_ok, {}};
  for (std::size_t k = first; k < first + count; ++k) {
    // The flags are fixed to calibrated and not calibrating, while key_states and debug_records
    // pass the key's real calibration state.
    put_u16(reply.data, keys_.hall(k, elapsed, true, false).adc);
  }
  return reply;
}

// Each record holds adc and linear as 16-bit values, then one byte of travel and one of state.
// Plain keys use the same layout, so a host can step through the reply by a fixed size.
Packet BoardFirmware::debug_records(std::size_t first, Clock::time_point now) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_);
  Packet reply{id_ok, {}};
  const std::size_t records = keyboard_ ? 8 : v3_debug_records;
  for (std::size_t r = 0; r < records; ++r) {
    const std::size_t k = first + r;
    if (k < calibration_.size()) {
      const auto live = keys_.hall(k, elapsed, calibration_.calibrated(k, now), calibration_.calibrating(k, now));
      put_u16(reply.data, live.adc);
      put_u16(reply.data, live.linear);
      // Travel is sent in steps of 1/200: 0.5 becomes 100 and 1.0 becomes 200, the value a pressed
      // plain key reports below. The byte limits travel to 1.275.
      reply.data.push_back(static_cast<std::uint8_t>(std::lround(live.travel * 200.0)));
      reply.data.push_back(live.state);
    } else {  // a plain key of the v3 pad: no sensor, only up or down
      // Plain keys are addressed by their number on the whole pad, so k is 4, 5 or 6 here, not
      // counted from 0.
      const auto state = keys_.plain(k, elapsed);
      put_u16(reply.data, 0);
      put_u16(reply.data, 0);
      reply.data.push_back(state == key_pressed ? 200 : 0);
      reply.data.push_back(state);
    }
  }
  return reply;
}

Packet BoardFirmware::hall_ranges(std::size_t first, std::size_t count, Clock::time_point now) {
  Packet reply{id_ok, {}};
  for (std::size_t k = first; k < first + count; ++k) {
    // A key without calibration answers three zeros, so its entry still takes its place and later
    // keys stay at their positions.
    const auto range = calibration_.calibrated(k, now) ? hall_range(k) : HallRange{0, 0, 0};
    put_u16(reply.data, range.adc_max);
    put_u16(reply.data, range.adc_min);
    put_u16(reply.data, range.middle);
  }
  return reply;
}

Packet BoardFirmware::calibration_flags(std::size_t first, std::size_t count, Clock::time_point now) {
  Packet reply{id_ok, {}};
  for (std::size_t k = first; k < first + count; ++k) {
    reply.data.push_back(flag(calibration_.calibrated(k, now)));
  }
  return reply;
}

void BoardFirmware::corrupt_records() { key_.corrupt(); }

// Only the key record and the calibration are touched; enabled_ and started_ carry on, so the time
// behind the live readings does not start again.
void BoardFirmware::reboot() {
  key_.reboot();
  calibration_.interrupt();
}

StatusFlags BoardFirmware::status(Clock::time_point now) {
  // The empty second field is the light flag, which this device does not have; change_status
  // refuses to set it.
  return {key_.stored, std::nullopt, calibration_.all_calibrated(now), enabled_};
}

FirmwareState BoardFirmware::state(Clock::time_point now) {
  return {keyboard_ ? Family::Keyboard : Family::V3, version_, status(now), calibration_.calibrated_keys(now),
          key_, std::nullopt};
}

void BoardFirmware::change_status(const StatusChange& change) {
  // This check comes first so that a change naming the light flag throws before any other flag is
  // altered. Fields left unset keep their present value.
  if (change.light) {
    throw std::invalid_argument("this device keeps no light record and has no light flag");
  }
  if (change.key) {
    key_.set_stored(*change.key);
  }
  if (change.hall) {
    calibration_.set_all(*change.hall);
  }
  enabled_ = change.enabled.value_or(enabled_);
}

}  // namespace hidsim
