#pragma once
// The program's log: the level from LOG_LEVEL, one record form for standard output and the log file,
// and the log file rotated once at start.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <spdlog/formatter.h>
#include <spdlog/spdlog.h>

#include "common/result.hpp"

namespace brinvex_configurator::main {

// Log target of the start-up, update-check and updater code, and of every record without one.
inline constexpr const char* kAppTarget = "brinvex_configurator";
// Log target of the window event loop (GLib and GTK). Its records pass at error level only.
inline constexpr const char* kEventLoopTarget = "brinvex_configurator::event_loop";

// A log file larger than this at start is moved aside.
inline constexpr std::uintmax_t kLogRotateSize = 50000;

// The level named by LOG_LEVEL: off, error, warn, info, debug or trace, the whole value compared
// without regard to the case of ASCII letters and without trimming. Anything else, or none: info.
[[nodiscard]] spdlog::level::level_enum log_level_from(const std::optional<std::string>& value);

// One record as a line: "[", the level in capitals coloured with a terminal escape code (error 31,
// warn 33, the rest 37), the reset code, "] " and the message. The same bytes go to the file.
class RecordFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    [[nodiscard]] std::unique_ptr<spdlog::formatter> clone() const override;
};

// Makes the log folder when missing and returns the path of its "logs.log". A file there larger
// than kLogRotateSize is first renamed to "logs_YYYY-MM-DD_hh-mm-ss.log" (UTC of `now`); a file
// already of that name is first renamed to the same name with ".bak" appended. Fails with a text.
[[nodiscard]] brinvex::Result<std::filesystem::path, std::string> prepare_log_file(
    const std::filesystem::path& dir, std::chrono::system_clock::time_point now);

// Sends every logger's records to standard output and to the log file of `dir` at `level`, the event
// loop's at error level only. With level off no file is opened and nothing is written anywhere.
// Fails with a text when the log file cannot be prepared or opened, or is no regular file (a named
// pipe there is refused at once, not waited on).
[[nodiscard]] brinvex::Result<void, std::string> install_logging(spdlog::level::level_enum level,
                                                                 const std::filesystem::path& dir);

}  // namespace brinvex_configurator::main
