/*
 * Lets the control interface pin the readings of single keys. parse_key_hold turns setting words
 * into a hold, KeyReadings::hold checks it against the device and stores it, and hall() and
 * plain() consult it on each reading. A key without a hold follows the simulated course over time;
 * a held key ignores the elapsed time and stays put.
 */
#include "key_readings.hpp"

#include <charconv>
#include <stdexcept>
#include <string>

#include "setting_text.hpp"

namespace hidsim {
namespace {

std::uint16_t sixteen_bits(std::string_view name, std::string_view value) {
  const auto number = parse_unsigned(value, 0xFFFF);
  if (!number) {
    throw std::invalid_argument(std::string(name) + " takes a number from 0 to 65535");
  }
  return static_cast<std::uint16_t>(*number);
}

double travel_of(std::string_view value) {
  double percent = -1;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), percent);
  // The whole text must be used up, so "50%" fails at the sign. The negated range test also turns
  // down NaN, which from_chars accepts and which a plain comparison with the limits would let
  // through.
  if (ec != std::errc{} || end != value.data() + value.size() || !(percent >= 0 && percent <= 100)) {
    throw std::invalid_argument("travel takes a percentage from 0 to 100");
  }
  // 37.5 becomes 0.375.
  return percent / 100.0;
}

std::uint8_t state_of(std::string_view value) {
  if (value == "pressed") {
    return key_pressed;
  }
  if (value == "released") {
    return key_released;
  }
  if (value == "calibrating") {
    return key_calibrating;
  }
  // Numbers above 2 are no key state; they let a test see how the host takes a broken reply.
  const auto number = parse_unsigned(value, 255);
  if (!number) {
    throw std::invalid_argument("state takes pressed, released, calibrating or a number from 0 to 255");
  }
  return static_cast<std::uint8_t>(*number);
}

}  // namespace

std::optional<KeyHold> parse_key_hold(std::span<const std::string_view> settings) {
  // An empty result means no hold, which returns the key to its simulated course. "auto" counts
  // only on its own; next to other settings it ends as an unknown one.
  if (settings.size() == 1 && settings[0] == "auto") {
    return std::nullopt;
  }
  if (settings.empty()) {
    throw std::invalid_argument("key needs auto or at least one of travel=PERCENT adc=N linear=N state=STATE");
  }
  KeyHold hold;
  for (const auto text : settings) {
    // A word without a value, such as a bare "travel", matches no branch and is reported as
    // unknown. When a setting is repeated, the last one wins.
    const auto [name, value] = split_setting(text);
    if (name == "travel" && value) {
      hold.travel = travel_of(*value);
    } else if (name == "adc" && value) {
      hold.adc = sixteen_bits(name, *value);
    } else if (name == "linear" && value) {
      hold.linear = sixteen_bits(name, *value);
    } else if (name == "state" && value) {
      hold.state = state_of(*value);
    } else {
      throw std::invalid_argument("unknown key setting '" + std::string(text) +
                                  "' (known: auto, travel=PERCENT, adc=N, linear=N, state=STATE)");
    }
  }
  return hold;
}

LiveKey KeyReadings::hall(std::size_t key, std::chrono::milliseconds elapsed, bool calibrated,
                          bool calibrating) const {
  const auto& hold = holds_.at(key);
  if (!hold) {
    return hall_key(key, elapsed, calibrated, calibrating);
  }
  // A key held without a travel rests where its state puts it: at the bottom when pressed.
  const double travel = hold->travel.value_or(hold->state == key_pressed ? 1.0 : 0.0);
  auto live = hall_reading(key, travel, 0, calibrated, calibrating);
  live.adc = hold->adc.value_or(live.adc);
  live.linear = hold->linear.value_or(live.linear);
  live.state = hold->state.value_or(live.state);
  return live;
}

std::uint8_t KeyReadings::plain(std::size_t key, std::chrono::milliseconds elapsed) const {
  const auto& hold = holds_.at(key);
  // Reading the state unchecked relies on hold(), which turns down a hold without a state for keys
  // that have no Hall switch.
  return hold ? *hold->state : plain_key_state(key, elapsed);
}

void KeyReadings::hold(std::size_t key, const std::optional<KeyHold>& hold) {
  if (key >= holds_.size()) {
    throw std::invalid_argument("this device has keys 0 to " + std::to_string(holds_.size() - 1));
  }
  if (hold && key >= hall_keys_ && (hold->travel || hold->adc || hold->linear || !hold->state)) {
    throw std::invalid_argument("key " + std::to_string(key) + " has no Hall switch: it takes only state=STATE");
  }
  // Replaces the earlier hold as a whole: adc=5 after travel=50 leaves no travel set.
  holds_[key] = hold;
}

}  // namespace hidsim
