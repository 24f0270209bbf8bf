#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace hidsim {

// Per-key calibration of the Hall switches: a key that is told to calibrate reports "calibrating"
// for a while and is calibrated afterwards.
class Calibration {
 public:
  using Clock = std::chrono::steady_clock;

  Calibration(std::size_t keys, bool calibrated, std::chrono::milliseconds duration)
      : keys_(keys, Key{calibrated, std::nullopt}), duration_(duration) {}

  void start(std::size_t key, Clock::time_point now) {
    keys_.at(key) = Key{false, now + duration_};
  }
  void start_all(Clock::time_point now) {
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      start(k, now);
    }
  }
  void clear() { set_all(false); }
  // Set from outside: every key calibrated, or none, at once.
  void set_all(bool calibrated) {
    for (auto& key : keys_) {
      key = Key{calibrated, std::nullopt};
    }
  }
  // A restart ends a calibration in progress without a result.
  void interrupt() {
    for (auto& key : keys_) {
      key.until.reset();
    }
  }
  bool calibrating(std::size_t key, Clock::time_point now) {
    settle(key, now);
    return keys_.at(key).until.has_value();
  }
  bool calibrated(std::size_t key, Clock::time_point now) {
    settle(key, now);
    return keys_.at(key).calibrated;
  }
  bool all_calibrated(Clock::time_point now) {
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      if (!calibrated(k, now)) {
        return false;
      }
    }
    return true;
  }
  // Per key: calibrated (and not calibrating again).
  std::vector<bool> calibrated_keys(Clock::time_point now) {
    std::vector<bool> out;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      out.push_back(calibrated(k, now));
    }
    return out;
  }
  std::size_t size() const { return keys_.size(); }

 private:
  struct Key {
    bool calibrated;
    std::optional<Clock::time_point> until;
  };

  void settle(std::size_t key, Clock::time_point now) {
    auto& k = keys_.at(key);
    if (k.until && now >= *k.until) {
      k.until.reset();
      k.calibrated = true;
    }
  }

  std::vector<Key> keys_;
  std::chrono::milliseconds duration_;
};

}  // namespace hidsim
