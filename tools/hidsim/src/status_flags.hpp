#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "firmware.hpp"
#include "wire.hpp"

namespace hidsim {

// What a device answers to GetStatus. Only the small pads, which keep a light record, have the
// light flag.
struct StatusFlags {
  bool key = false;  // a key record is stored
  std::optional<bool> light;
  bool hall = false;  // every Hall key is calibrated
  bool enabled = true;
};

inline Packet status_reply(const StatusFlags& flags) {
  Packet reply{id_ok, {flag(flags.key)}};
  if (flags.light) {
    reply.data.push_back(flag(*flags.light));
  }
  reply.data.push_back(flag(flags.hall));
  reply.data.push_back(flag(flags.enabled));
  return reply;
}

// Flags set from outside (the control's set-status); the flags left empty keep their value.
struct StatusChange {
  std::optional<bool> key;
  std::optional<bool> light;
  std::optional<bool> hall;
  std::optional<bool> enabled;
};

// Reads settings such as "key=0" "hall=1". Throws std::invalid_argument.
StatusChange parse_status_change(std::span<const std::string_view> settings);

}  // namespace hidsim
