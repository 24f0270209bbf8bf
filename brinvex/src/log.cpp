#include "brinvex/src/log.hpp"

#include <mutex>

#include <spdlog/sinks/sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace brinvex {

namespace {

// Hands each record to the current sinks. Loggers hold this one sink, so replacing what is behind it
// reaches every logger at once.
class SharedSink final : public spdlog::sinks::sink {
public:
    SharedSink() : sinks_{std::make_shared<spdlog::sinks::stdout_color_sink_mt>()} {}

    void log(const spdlog::details::log_msg& msg) override {
        const std::lock_guard lock(mutex_);
        for (const auto& s : sinks_) {
            if (s->should_log(msg.level)) {
                s->log(msg);
            }
        }
    }
    void flush() override {
        const std::lock_guard lock(mutex_);
        for (const auto& s : sinks_) {
            s->flush();
        }
    }
    // A logger passes its pattern and formatter on to its sinks; the sinks behind this one keep theirs.
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

    void replace(std::vector<spdlog::sink_ptr> sinks) {
        const std::lock_guard lock(mutex_);
        sinks_ = std::move(sinks);
    }

private:
    std::mutex mutex_;
    std::vector<spdlog::sink_ptr> sinks_;
};

std::shared_ptr<SharedSink> shared_sink() {
    static const auto sink = std::make_shared<SharedSink>();
    return sink;
}

}  // namespace

std::shared_ptr<spdlog::logger> logger(const std::string& target) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (auto existing = spdlog::get(target)) return existing;
    auto made = std::make_shared<spdlog::logger>(target, shared_sink());
    // Registers it with the level and flush level set for all loggers.
    spdlog::initialize_logger(made);
    return made;
}

void set_log_sinks(std::vector<spdlog::sink_ptr> sinks) { shared_sink()->replace(std::move(sinks)); }

}  // namespace brinvex
