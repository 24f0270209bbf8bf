#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "live_keys.hpp"

namespace hidsim {

// A reading a key is held at from outside (the control's "key" command), in place of its rhythm.
struct KeyHold {
  std::optional<double> travel;  // where the key is, 0 (up) to 1 (bottom)
  // Fields of the reading fixed to a value whatever the travel and the calibration.
  std::optional<std::uint16_t> adc;
  std::optional<std::uint16_t> linear;
  std::optional<std::uint8_t> state;
};

// Reads "auto" (nothing: the key moves on its own again) or settings such as "travel=62.5"
// "adc=1800" "linear=2000" "state=pressed". Throws std::invalid_argument.
std::optional<KeyHold> parse_key_hold(std::span<const std::string_view> settings);

// The live readings of a device's keys: the Hall keys first, then the keys without a Hall switch
// (side button, plain keys), numbered on from the Hall keys as in the live-value replies. Each
// key follows its own rhythm unless it is held.
class KeyReadings {
 public:
  KeyReadings(std::size_t hall_keys, std::size_t plain_keys)
      : hall_keys_(hall_keys), holds_(hall_keys + plain_keys) {}

  LiveKey hall(std::size_t key, std::chrono::milliseconds elapsed, bool calibrated, bool calibrating) const;
  std::uint8_t plain(std::size_t key, std::chrono::milliseconds elapsed) const;

  // Holds a key at a reading, or with nothing lets it go. Throws std::invalid_argument for a key
  // the device does not have and for a raw value, linear value or travel on a plain key.
  void hold(std::size_t key, const std::optional<KeyHold>& hold);

 private:
  std::size_t hall_keys_;
  std::vector<std::optional<KeyHold>> holds_;
};

}  // namespace hidsim
