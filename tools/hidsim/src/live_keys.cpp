/*
 * Works out what a simulated key reads from its index and the time since start alone, so the same
 * inputs give the same reading and nothing is stored between calls. hall_key combines the travel
 * from travel_at with a small noise, and hall_reading scales both into the range that hall_range
 * gives the key.
 */
#include "live_keys.hpp"

#include <cmath>

namespace hidsim {
namespace {

// Travel of one key over time: down in 0.5 s, held 0.3 s, up in 0.5 s, then at rest.
double travel_at(std::size_t key, std::chrono::milliseconds elapsed) {
  // Period and offset both depend on the key, so keys drift apart: key 1 has a period of 2570 ms
  // and starts at phase 310, a travel of 0.62.
  const long long period = 2400 + 170 * static_cast<long long>(key % 23);
  const long long phase = (elapsed.count() + 310 * static_cast<long long>(key)) % period;
  if (phase < 500) {
    return static_cast<double>(phase) / 500.0;
  }
  if (phase < 800) {
    return 1.0;
  }
  if (phase < 1300) {
    return 1.0 - static_cast<double>(phase - 800) / 500.0;
  }
  return 0.0;
}

}  // namespace

HallRange hall_range(std::size_t key) {
  const auto k = static_cast<unsigned>(key);
  return HallRange{static_cast<std::uint16_t>(400 + (k * 7) % 50),
                   static_cast<std::uint16_t>(3200 - (k * 11) % 60),
                   static_cast<std::uint16_t>(1600 + (k * 13) % 40)};
}

LiveKey hall_reading(std::size_t key, double travel, int noise, bool calibrated, bool calibrating) {
  const auto range = hall_range(key);
  const double adc = range.adc_min + travel * (range.adc_max - range.adc_min) + static_cast<double>(noise);
  LiveKey live{};
  live.adc = static_cast<std::uint16_t>(std::lround(adc));
  // Without calibration the linear value and the travel read 0, while the raw value and the state
  // below still follow the real travel.
  live.linear = calibrated ? static_cast<std::uint16_t>(std::lround(travel * 4000.0)) : 0;
  live.travel = calibrated ? travel : 0.0;
  if (calibrating) {
    live.state = key_calibrating;
  } else {
    live.state = travel >= 0.5 ? key_pressed : key_released;
  }
  return live;
}

LiveKey hall_key(std::size_t key, std::chrono::milliseconds elapsed, bool calibrated, bool calibrating) {
  // a little sensor noise that changes every 40 ms
  const long long noise = ((elapsed.count() / 40 + static_cast<long long>(key) * 17) % 7) - 3;
  return hall_reading(key, travel_at(key, elapsed), static_cast<int>(noise), calibrated, calibrating);
}

std::uint8_t plain_key_state(std::size_t key, std::chrono::milliseconds elapsed) {
  // Key 3 starts at phase 2700, so it is first pressed after 300 ms and stays down for 300 ms.
  const long long phase = (elapsed.count() + 900 * static_cast<long long>(key)) % 3000;
  return phase < 300 ? key_pressed : key_released;
}

}  // namespace hidsim
