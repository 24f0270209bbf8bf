#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framing.hpp"

namespace hidsim {

using Clock = std::chrono::steady_clock;

// What a device does on its own after answering: restart, or leave for or return from its boot
// loader (each re-enumerates), or drop off the bus.
enum class Transition { Reset, EnterBootLoader, LeaveBootLoader, Vanish };

// A request the device refuses once: it answers it with `reply_id` and empty data without
// carrying it out or, without a reply id, leaves the bus instead of answering.
struct RequestFailure {
  std::uint8_t request = 0;
  std::optional<std::uint8_t> reply_id;
};

// Faults injected through the control interface; each endpoint reads and consumes them.
struct Faults {
  bool silent = false;                 // the device takes every report and never answers
  bool vanish = false;                 // leaves the bus in the middle of its next long reply
  std::optional<std::uint8_t> wrong_id;  // the next reply goes out with this id
  std::vector<RequestFailure> failing;   // each fires on the next request of its kind
};

// The simulated device around an endpoint or a firmware.
class Port {
 public:
  virtual ~Port() = default;
  // Hands an input report to every open handle of the interface.
  virtual void send(const InputReport& report) = 0;
  virtual void violation(std::string text) = 0;
  // An event worth a line in the trace that is no fault of the host (an injected fault firing).
  virtual void note(std::string text) = 0;
  virtual void transition(Transition transition) = 0;
  virtual Clock::time_point now() const = 0;
  virtual Faults& faults() = 0;
};

// What listens on a device's vendor interface.
class Endpoint {
 public:
  virtual ~Endpoint() = default;
  virtual void receive(const OutputReport& report, Port& port) = 0;
};

struct FirmwareState;
struct StatusChange;
class KeyReadings;

// The request handling of one family's firmware.
class Firmware {
 public:
  virtual ~Firmware() = default;
  virtual Packet handle(const Packet& request, Port& port) = 0;
  // Replaces the stored records with bytes that are no CBOR.
  virtual void corrupt_records() = 0;
  // A restart: what was loaded but not saved is gone, a calibration in progress stops.
  virtual void reboot() = 0;

  // What the control interface shows and changes.
  virtual FirmwareState state(Clock::time_point now) = 0;
  // Throws std::invalid_argument for a flag the device does not have.
  virtual void change_status(const StatusChange& change) = 0;
  virtual KeyReadings& keys() = 0;
};

// Packet ids the firmware answers with.
inline constexpr std::uint8_t id_ok = 1;
inline constexpr std::uint8_t id_bad = 2;
inline constexpr std::uint8_t id_ping = 3;

}  // namespace hidsim
