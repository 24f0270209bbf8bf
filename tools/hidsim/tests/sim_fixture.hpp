#pragma once

#include <gtest/gtest.h>
#include <hidapi/hidapi.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "hidsim/control.hpp"
#include "hidsim/restart_watch.hpp"

// The packet id of a successful reply.
inline constexpr std::uint8_t reply_ok = 0x01;

// Helpers for talking to the simulated devices the way a host does, byte by byte.
class SimTest : public ::testing::Test {
 protected:
  using Bytes = std::vector<std::uint8_t>;

  void TearDown() override {
    for (auto* dev : open_) {
      hid_close(dev);
    }
    hidsim::reset();
  }

  // The path of the vendor interface of the first device with this product id.
  static std::string vendor_path(unsigned short product_id) {
    std::string path;
    auto* list = hid_enumerate(0x5D3E, product_id);
    for (auto* d = list; d != nullptr; d = d->next) {
      if (d->usage_page == 0xFF00 && path.empty()) {
        path = d->path;
      }
    }
    hid_free_enumeration(list);
    return path;
  }

  hid_device* open(unsigned short product_id) {
    const auto path = vendor_path(product_id);
    EXPECT_FALSE(path.empty()) << "no device with product id " << product_id;
    auto* dev = hid_open_path(path.c_str());
    EXPECT_NE(dev, nullptr);
    open_.push_back(dev);
    return dev;
  }

  // Closes what the test opened, leaves only the device `setup` attached and opens its vendor
  // interface; answers its id and the handle. For tables whose rows each want a device of their own.
  std::pair<std::string, hid_device*> only(const std::string& setup) {
    for (auto* dev : open_) {
      hid_close(dev);
    }
    open_.clear();
    hidsim::reset(setup);
    const auto device = hidsim::devices().at(0);
    return {device.id, open(device.product_id)};
  }

  // A 65-byte output report: report id 0, then `bytes`, then zeros.
  static std::array<std::uint8_t, 65> report(std::initializer_list<std::uint8_t> bytes) {
    std::array<std::uint8_t, 65> out{};
    std::size_t i = 1;
    for (const auto b : bytes) {
      out[i++] = b;
    }
    return out;
  }

  static void write(hid_device* dev, const std::array<std::uint8_t, 65>& r) {
    ASSERT_EQ(hid_write(dev, r.data(), r.size()), 65);
  }

  // One input report, or an empty vector after `timeout_ms` without one.
  static Bytes read(hid_device* dev, int timeout_ms = 1000) {
    Bytes buffer(64, 0);
    const int n = hid_read_timeout(dev, buffer.data(), buffer.size(), timeout_ms);
    if (n <= 0) {
      return {};
    }
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
  }

  // Sends a packet with at most 61 data bytes in one report and reads the whole reply as the
  // host does, acknowledging each further report. Answers {reply id, data}.
  static std::pair<std::uint8_t, Bytes> exchange(hid_device* dev, std::uint8_t id, Bytes data = {}) {
    std::array<std::uint8_t, 65> out{};
    out[1] = id;
    out[2] = static_cast<std::uint8_t>(data.size() >> 8);
    out[3] = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), out.begin() + 4);
    EXPECT_EQ(hid_write(dev, out.data(), out.size()), 65);
    auto first = read(dev);
    if (first.size() != 64) {
      ADD_FAILURE() << "no reply to request " << int{id};
      return {0, {}};
    }
    const std::uint8_t reply_id = first[0];
    const std::size_t length = (std::size_t{first[1]} << 8) | first[2];
    Bytes reply(first.begin() + 3, first.begin() + 3 + static_cast<std::ptrdiff_t>(std::min<std::size_t>(length, 61)));
    std::uint8_t counter = 1;
    while (reply.size() < length) {
      const auto ack = report({reply_id, 0x00, 0x01, counter});
      EXPECT_EQ(hid_write(dev, ack.data(), ack.size()), 65);
      auto more = read(dev);
      if (more.size() != 64) {
        ADD_FAILURE() << "report " << int{counter} << " of the reply to " << int{id} << " missing";
        break;
      }
      const std::size_t take = std::min<std::size_t>(64, length - reply.size());
      reply.insert(reply.end(), more.begin(), more.begin() + static_cast<std::ptrdiff_t>(take));
      counter = static_cast<std::uint8_t>(counter + 1);
    }
    return {reply_id, reply};
  }

  // A request whose frame does not fit one report: the data goes on in continuation reports.
  // Answers the reply id and the data of its first report.
  static std::pair<std::uint8_t, Bytes> long_write(hid_device* dev, std::uint8_t id, const Bytes& data) {
    Bytes frame = {id, static_cast<std::uint8_t>(data.size() >> 8), static_cast<std::uint8_t>(data.size())};
    frame.insert(frame.end(), data.begin(), data.end());
    std::array<std::uint8_t, 65> out{};
    std::copy_n(frame.begin(), std::min<std::size_t>(64, frame.size()), out.begin() + 1);
    EXPECT_EQ(hid_write(dev, out.data(), out.size()), 65);
    for (std::size_t pos = 64; pos < frame.size(); pos += 63) {
      out.fill(0);
      out[1] = 0xFE;
      std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(pos), std::min<std::size_t>(63, frame.size() - pos),
                  out.begin() + 2);
      EXPECT_EQ(hid_write(dev, out.data(), out.size()), 65);
    }
    Bytes reply(64);
    EXPECT_EQ(hid_read_timeout(dev, reply.data(), reply.size(), 1000), 64);
    return {reply[0], Bytes(reply.begin() + 3, reply.begin() + 3 + reply[2])};
  }

  // What the control's "state" command shows of a device.
  static nlohmann::json state(const std::string& target) {
    const auto answer = hidsim::command("state " + target);
    auto parsed = nlohmann::json::parse(answer, nullptr, /*allow_exceptions=*/false);
    EXPECT_TRUE(parsed.is_object()) << answer;
    return parsed;
  }

  // Whether `condition` comes true within a bound far above any machine's delay.
  template <typename Condition>
  static bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  // Waits until enumeration shows (or no longer shows) a product id. Only for a change that stays:
  // a restart is watched with hidsim::RestartWatch.
  static bool wait_for_product(unsigned short product_id, bool present, int timeout_ms = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      auto* list = hid_enumerate(0x5D3E, product_id);
      const bool found = list != nullptr;
      hid_free_enumeration(list);
      if (found == present) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::vector<hid_device*> open_;
};
