#pragma once
// What the command tests share: the simulated devices behind the real HID library path, the wire
// trace read back as the frames the host wrote, the log records of one logger, a recording event
// sink, and a command's answer in its JSON form.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <hidapi/hidapi.h>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/log.hpp"
#include "hidsim/control.hpp"
#include "hidsim/restart_watch.hpp"
#include "src/cmd/error.hpp"
#include "src/cmd/hid_context.hpp"
#include "src/cmd/shared_state.hpp"
#include "src/platform/event_sink.hpp"

namespace brinvex_configurator::cmd::testing {

using Bytes = std::vector<std::uint8_t>;

// A command's answer as the page gets it: the value's JSON ("null" for none) or the error object.
template <class T>
std::string json_of(const Result<T>& result) {
    if (!result) return brinvex::json::write(result.error());
    if constexpr (std::is_void_v<T>) {
        return "null";
    } else {
        return brinvex::json::write(*result);
    }
}

// One frame the host wrote: packet id and data, continuation reports joined.
struct Frame {
    std::uint8_t id = 0;
    Bytes data;
    bool operator==(const Frame&) const = default;
};

inline void PrintTo(const Frame& frame, std::ostream* os) {
    *os << "{" << int{frame.id} << ", [";
    for (std::size_t i = 0; i < frame.data.size(); ++i) *os << (i ? "," : "") << int{frame.data[i]};
    *os << "]}";
}

// The wire trace of the simulated devices, from the moment it is made.
class WireTrace {
public:
    WireTrace() : path_(::testing::TempDir() + "wire-" + std::to_string(::getpid()) + ".txt") {
        EXPECT_TRUE(hidsim::set_trace(path_));
    }
    ~WireTrace() {
        hidsim::set_trace("");
        std::remove(path_.c_str());
    }
    WireTrace(const WireTrace&) = delete;
    WireTrace& operator=(const WireTrace&) = delete;

    // Every 65-byte report the host wrote, by path, in order.
    [[nodiscard]] std::map<std::string, std::vector<Bytes>> reports() const {
        std::map<std::string, std::vector<Bytes>> out;
        std::ifstream in(path_);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string time, kind, path;
            fields >> time >> kind >> path;
            if (kind != "W") continue;
            Bytes bytes;
            std::string hex;
            while (fields >> hex) bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
            out[path].push_back(std::move(bytes));
        }
        return out;
    }

    // The frames the host wrote to any device, in order, acknowledgements included.
    [[nodiscard]] std::vector<Frame> frames() const {
        std::vector<Frame> out;
        for (const auto& [path, reports] : reports()) {
            std::size_t missing = 0;
            for (const auto& report : reports) {
                if (missing > 0 && report[1] == 0xFE) {
                    const std::size_t take = std::min<std::size_t>(missing, report.size() - 2);
                    out.back().data.insert(out.back().data.end(), report.begin() + 2, report.begin() + 2 + take);
                    missing -= take;
                    continue;
                }
                const std::size_t length = (std::size_t{report[2]} << 8) | report[3];
                const std::size_t take = std::min<std::size_t>(length, report.size() - 4);
                out.push_back(Frame{report[1], Bytes(report.begin() + 4, report.begin() + 4 + take)});
                missing = length - take;
            }
        }
        return out;
    }

    // The requests among the frames: acknowledgements (ids Ok and Bad of a reply) left out.
    [[nodiscard]] std::vector<Frame> requests() const {
        std::vector<Frame> out;
        for (auto& frame : frames()) {
            if (frame.id > 2) out.push_back(std::move(frame));
        }
        return out;
    }

    [[nodiscard]] std::size_t report_count() const {
        std::size_t n = 0;
        for (const auto& [path, reports] : reports()) n += reports.size();
        return n;
    }

private:
    std::string path_;
};

// One command as a table row: the answer it must give and the requests it must put on the wire
// (acknowledgements aside). `before` runs ahead of it (a fault to inject).
struct CommandCase {
    std::string name;
    std::function<std::string()> run;
    std::string answer;  // the exact answer; empty: a JSON list of `length` entries
    std::vector<Frame> requests;
    std::size_t length = 0;
    std::function<void()> before = {};
};

// Runs each case with its own wire trace; `after` runs once a case is checked.
inline void expect_commands(const std::vector<CommandCase>& cases,
                            const std::function<void(const CommandCase&)>& after = {}) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before();
        WireTrace wire;
        const std::string answer = c.run();
        if (c.answer.empty()) {
            const auto parsed = nlohmann::json::parse(answer);
            EXPECT_TRUE(parsed.is_array() && parsed.size() == c.length) << answer;
        } else {
            EXPECT_EQ(answer, c.answer);
        }
        EXPECT_EQ(wire.requests(), c.requests);
        if (after) after(c);
    }
}

// The records one logger writes while the capture lives, as "level text".
class LogCapture {
public:
    explicit LogCapture(const std::string& target)
        : logger_(brinvex::logger(target)), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        sink_->set_pattern("%l %v");
        logger_->sinks().push_back(sink_);
        level_ = logger_->level();
        logger_->set_level(spdlog::level::debug);
    }
    ~LogCapture() {
        logger_->sinks().pop_back();
        logger_->set_level(level_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<std::string> lines() const {
        auto lines = sink_->last_formatted();
        for (auto& line : lines) {
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        }
        return lines;
    }

private:
    std::shared_ptr<spdlog::logger> logger_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum level_;
};

// Records the events emitted to the page.
class RecordingSink final : public platform::EventSink {
public:
    void emit(const std::string& name, nlohmann::json payload) override {
        std::lock_guard lock(mutex_);
        events_.emplace_back(name, std::move(payload));
    }
    [[nodiscard]] std::vector<std::pair<std::string, nlohmann::json>> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, nlohmann::json>> events_;
};

// Each test starts from its own set of simulated devices and ends without protocol violations.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(init_hid_library()); }
    void TearDown() override {
        EXPECT_EQ(hidsim::violation_count(), 0u) << ::testing::PrintToString(hidsim::violations());
        hidsim::reset();
    }

    // Waits until a device with the product id is (or is no longer) on the bus. Only for a change that
    // stays: a restart is watched with hidsim::RestartWatch.
    static bool wait_for_product(std::uint16_t product_id, bool present = true) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            hid_device_info* list = hid_enumerate(0x5D3E, product_id);
            const bool found = list != nullptr;
            hid_free_enumeration(list);
            if (found == present) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    static HidLibrary enumerate() {
        auto library = HidLibrary::enumerate();
        EXPECT_TRUE(library) << library.error();
        return library ? std::move(*library) : HidLibrary{};
    }
};

// A fixture over one family `F` of a typed test: F::connect and F::slot name the family's connect
// command and its slot in the shared state.
template <class F>
class FamilyTest : public SimTest {
protected:
    using Slot = std::remove_reference_t<decltype(F::slot(std::declval<SharedState&>()))>;

    // Attaches exactly `devices` and connects the family's first device.
    void connect(const std::string& devices) {
        hidsim::reset(devices);
        ASSERT_TRUE(F::connect(slot()));
    }
    Slot& slot() { return F::slot(state); }

    SharedState state{HidLibrary{}};
};

}  // namespace brinvex_configurator::cmd::testing
