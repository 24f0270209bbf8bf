#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace hidsim {

// Simulated finger work: every key goes down and up on its own rhythm, so that a live view of the
// device keeps moving. Everything is a function of the time since the device started.

enum KeyState : std::uint8_t { key_pressed = 0, key_released = 1, key_calibrating = 2 };

struct HallRange {
  std::uint16_t adc_min;
  std::uint16_t adc_max;
  std::uint16_t middle;
};

struct LiveKey {
  std::uint16_t adc;     // raw sensor value
  std::uint16_t linear;  // converted value, 0 while the key is not calibrated
  double travel;         // 0 (up) to 1 (bottom), 0 while the key is not calibrated
  std::uint8_t state;
};

HallRange hall_range(std::size_t key);
// What a Hall key reads at `travel` (0 up, 1 bottom), with `noise` added to the raw value.
LiveKey hall_reading(std::size_t key, double travel, int noise, bool calibrated, bool calibrating);
// A Hall key on its own rhythm, with a little sensor noise.
LiveKey hall_key(std::size_t key, std::chrono::milliseconds elapsed, bool calibrated, bool calibrating);
// A key without a Hall switch (side button, plain keys): pressed now and then.
std::uint8_t plain_key_state(std::size_t key, std::chrono::milliseconds elapsed);

}  // namespace hidsim
