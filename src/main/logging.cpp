/*
 * Picks a log level from text, moves an overgrown log file aside and connects the program's
 * loggers to standard output and a file. install_logging leads: it sets the levels first, then
 * gets a path from prepare_log_file, opens it with open_log_file and gives both sinks a
 * RecordFormatter. Each record then passes through a sink, which has the formatter build the line
 * and writes it. The sinks are replaced only after the file has opened, so a failure leaves the
 * loggers with the sinks they had.
 */
#include "src/main/logging.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <sys/stat.h>
#include <unistd.h>

#include "brinvex/src/log.hpp"
#include "src/platform/utc_time.hpp"

namespace brinvex_configurator::main {

namespace fs = std::filesystem;

namespace {

// The log file, written through a stream opened here: spdlog's file sinks open the file by its name,
// which waits for a reader when the name is a named pipe.
class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Takes ownership of the stream, which must not be null; the destructor closes it, and with it
    // the descriptor underneath.
    explicit LogFileSink(std::FILE* file) : file_(file) {}
    ~LogFileSink() override { std::fclose(file_); }
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;

protected:
    // base_sink calls this and flush_ with its mutex held, so lines from several threads do not
    // mix.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        std::fwrite(line.data(), 1, line.size(), file_);
    }
    void flush_() override { std::fflush(file_); }

private:
    std::FILE* file_;
};

// Opens the log file for appending, creating it when missing; anything but a regular file is refused
// at once, without waiting.
brinvex::Result<spdlog::sink_ptr, std::string> open_log_file(const fs::path& path) {
    const auto not_regular = [&path] {
        return brinvex::make_unexpected("the log file " + path.string() + " is not a regular file");
    };
    // Without O_NONBLOCK, opening a named pipe would wait until something reads it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ENXIO) {
            return not_regular(); // a named pipe nobody reads, or a socket
        }
        return brinvex::make_unexpected("cannot open the log file " + path.string() + ": " + std::strerror(errno));
    }
    // Asks about the descriptor, not the path, so the file checked is the very one written to,
    // even if the name is replaced meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return not_regular();
    }
    std::FILE* file = ::fdopen(fd, "a");
    if (file == nullptr) {
        // A failed fdopen has not taken the descriptor over, so it is closed here, after the error
        // text is copied: close may change errno.
        const std::string reason = std::strerror(errno);
        ::close(fd);
        return brinvex::make_unexpected("cannot open the log file " + path.string() + ": " + reason);
    }
    return std::make_shared<LogFileSink>(file);
}

}  // namespace

spdlog::level::level_enum log_level_from(const std::optional<std::string>& value) {
    if (!value) {
        return spdlog::level::info;
    }
    struct Name {
        std::string_view text;
        spdlog::level::level_enum level;
    };
    static constexpr Name kNames[] = {{"off", spdlog::level::off},     {"error", spdlog::level::err},
                                      {"warn", spdlog::level::warn},   {"info", spdlog::level::info},
                                      {"debug", spdlog::level::debug}, {"trace", spdlog::level::trace}};
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& name : kNames) {
        // The four-iterator form also compares lengths: "Warn" matches "warn", but "warning" and
        // "warn " match nothing and fall to info.
        if (std::equal(value->begin(), value->end(), name.text.begin(), name.text.end(),
                       [&](char a, char b) { return lower(a) == b; })) {
            return name.level;
        }
    }
    return spdlog::level::info;
}

void RecordFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
    std::string_view name = "INFO";
    std::string_view colour = "37";
    switch (msg.level) {
        // Critical has no name of its own in the log: it shows as ERROR.
        case spdlog::level::critical:
        case spdlog::level::err: name = "ERROR"; colour = "31"; break;
        case spdlog::level::warn: name = "WARN"; colour = "33"; break;
        case spdlog::level::debug: name = "DEBUG"; break;
        case spdlog::level::trace: name = "TRACE"; break;
        default: break;
    }
    const auto append = [&dest](std::string_view text) { dest.append(text.data(), text.data() + text.size()); };
    append("[\x1b[");
    append(colour);
    append("m");
    append(name);
    append("\x1b[0m] ");
    dest.append(msg.payload.begin(), msg.payload.end());
    append("\n");
}

// The formatter holds no state, so a fresh one is a full copy.
std::unique_ptr<spdlog::formatter> RecordFormatter::clone() const { return std::make_unique<RecordFormatter>(); }

brinvex::Result<fs::path, std::string> prepare_log_file(const fs::path& dir, std::chrono::system_clock::time_point now) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        return brinvex::make_unexpected("cannot create the log folder " + dir.string() + ": " + ec.message());
    }
    const fs::path file = dir / "logs.log";
    const auto size = fs::file_size(file, ec);
    // A file of exactly 50000 bytes stays in place; one of 50001 is moved.
    if (ec || size <= kLogRotateSize) {
        return file;  // absent (or no regular file: opening it says why) or small enough
    }
    const fs::path rotated = dir / ("logs_" + platform::format_utc(now, "%Y-%m-%d_%H-%M-%S") + ".log");
    // The name is taken when an earlier rotation fell in the same second. rename replaces an older
    // .bak, so at most one backup is kept for a given name.
    if (fs::exists(rotated, ec)) {
        fs::path backup = rotated;
        backup += ".bak";
        fs::rename(rotated, backup, ec);
        if (ec) {
            return brinvex::make_unexpected("cannot rename " + rotated.string() + ": " + ec.message());
        }
    }
    fs::rename(file, rotated, ec);
    if (ec) {
        return brinvex::make_unexpected("cannot move " + file.string() + " aside: " + ec.message());
    }
    return file;
}

brinvex::Result<void, std::string> install_logging(spdlog::level::level_enum level, const fs::path& dir) {
    spdlog::set_level(level);  // every logger, and those made later
    // Trace is the lowest level, so each record is flushed at once and the last lines reach the
    // file even when the process ends abruptly.
    spdlog::flush_on(spdlog::level::trace);
    // Must follow set_level, which would overwrite it. The higher of the two wins: info gives
    // error, while off stays off.
    brinvex::logger(kEventLoopTarget)->set_level(std::max(level, spdlog::level::err));
    spdlog::set_default_logger(brinvex::logger(kAppTarget));
    if (level == spdlog::level::off) {
        brinvex::set_log_sinks({});
        return {};
    }
    auto file = prepare_log_file(dir, std::chrono::system_clock::now());
    if (!file) {
        return brinvex::make_unexpected(std::move(file.error()));
    }
    auto file_sink = open_log_file(*file);
    if (!file_sink) {
        return brinvex::make_unexpected(std::move(file_sink.error()));
    }
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stdout_sink_mt>(), std::move(*file_sink)};
    for (auto& sink : sinks) {
        // A formatter belongs to one sink, hence a new one for each.
        sink->set_formatter(std::make_unique<RecordFormatter>());
    }
    brinvex::set_log_sinks(std::move(sinks));
    return {};
}

}  // namespace brinvex_configurator::main
