/*
 * Checks how logging is set up: the level read from a string, the layout of a record, rotation and
 * refusal of the log file, and which records reach standard output and the file. The first two
 * need no shared state. The others use LogFolder, which gives each test a temporary folder of its
 * own and resets the process-wide sinks and level afterwards. prepare_log_file is given a fixed
 * time, so rotated names are predictable; install_logging is run as a whole, mostly with standard
 * output captured.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "brinvex/src/log.hpp"
#include "src/main/logging.hpp"

namespace brinvex_configurator::main {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

TEST(LogLevel, ComesFromTheWholeValueInAnyCase) {
    struct Case {
        std::optional<std::string> value;
        spdlog::level::level_enum level;
    };
    // Only the full level names count, in any mix of cases. Near misses such as "Warning", "err"
    // or a name with a space or newline around it give info, the same as an unset value.
    const Case cases[] = {
        {std::nullopt, spdlog::level::info}, {"", spdlog::level::info},       {"Warning", spdlog::level::info},
        {" debug", spdlog::level::info},     {"debug ", spdlog::level::info}, {"DEBUG", spdlog::level::debug},
        {"Debug", spdlog::level::debug},     {"debug", spdlog::level::debug}, {"OFF", spdlog::level::off},
        {"error", spdlog::level::err},       {"eRRor", spdlog::level::err},   {"warn", spdlog::level::warn},
        {"Info", spdlog::level::info},       {"TRACE", spdlog::level::trace}, {"err", spdlog::level::info},
        {"off\n", spdlog::level::info},      {"\xC3\xA9rror", spdlog::level::info},
    };
    for (const auto& c : cases) {
        // The value is printed in quotes, so that a stray space shows in a failure.
        EXPECT_EQ(log_level_from(c.value), c.level) << (c.value ? "\"" + *c.value + "\"" : "unset");
    }
}

// Formats one record without any logger or sink. The logger name "target" is passed in but appears
// in none of the expected lines.
std::string formatted(spdlog::level::level_enum level, std::string_view message) {
    const spdlog::details::log_msg msg("target", level, message);
    spdlog::memory_buf_t out;
    RecordFormatter().format(msg, out);
    return std::string(out.data(), out.size());
}

TEST(RecordFormatter, WritesTheColouredLevelInBracketsAndTheMessage) {
    EXPECT_EQ(formatted(spdlog::level::warn, "abc"),
              std::string("\x5B\x1B\x5B\x33\x33\x6D\x57\x41\x52\x4E\x1B\x5B\x30\x6D\x5D\x20\x61\x62\x63\x0A"));
    // The colour code is 33 for warn, 31 for error and 37 for the three lower levels. It is reset
    // before the closing bracket, so the message itself is uncoloured.
    EXPECT_EQ(formatted(spdlog::level::err, "x"), "[\x1b[31mERROR\x1b[0m] x\n");
    EXPECT_EQ(formatted(spdlog::level::info, "多字节"), "[\x1b[37mINFO\x1b[0m] 多字节\n");
    // An empty message still leaves the space after the bracket.
    EXPECT_EQ(formatted(spdlog::level::debug, ""), "[\x1b[37mDEBUG\x1b[0m] \n");
    EXPECT_EQ(formatted(spdlog::level::trace, "t"), "[\x1b[37mTRACE\x1b[0m] t\n");
}

class LogFolder : public ::testing::Test {
protected:
    // Only picks a name; the folder does not exist until write() or the code under test makes it.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("logs-" + std::to_string(std::random_device{}()));
    }
    void TearDown() override {
        // Sinks and level belong to the whole process, so they are reset here, before the folder
        // goes, or the next test would start with this one's.
        brinvex::set_log_sinks({});
        spdlog::set_level(spdlog::level::info);
        fs::remove_all(dir);
    }

    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Makes the parent folders as needed and replaces any earlier content with `size` copies of
    // `fill`.
    static void write(const fs::path& p, std::size_t size, char fill) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << std::string(size, fill);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            out.push_back(e.path().filename().string());
        }
        // directory_iterator gives no fixed order, and ElementsAre compares in order.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
    // 2024-03-05 07:08:09 UTC
    const std::chrono::system_clock::time_point now = std::chrono::system_clock::from_time_t(1709622489);
};

TEST_F(LogFolder, RotatesAFileOverTheLimitToItsUtcStampOnce) {
    // The limit itself is still allowed; one byte more, as in the next step, is what triggers the
    // rotation.
    write(dir / "logs.log", kLogRotateSize, 'a');
    ASSERT_TRUE(prepare_log_file(dir, now).has_value());
    EXPECT_THAT(names(), ElementsAre("logs.log"));  // exactly at the limit: kept

    write(dir / "logs.log", kLogRotateSize + 1, 'b');
    const auto file = prepare_log_file(dir, now);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, dir / "logs.log");
    // The old file has been renamed and no new one made yet: the returned path names a file that
    // does not exist at this point.
    EXPECT_THAT(names(), ElementsAre("logs_2024-03-05_07-08-09.log"));
    EXPECT_EQ(read(dir / "logs_2024-03-05_07-08-09.log"), std::string(kLogRotateSize + 1, 'b'));

    // A second rotation in the same second: the older rotated file gets ".bak".
    write(dir / "logs.log", kLogRotateSize + 2, 'c');
    ASSERT_TRUE(prepare_log_file(dir, now).has_value());
    EXPECT_THAT(names(), ElementsAre("logs_2024-03-05_07-08-09.log", "logs_2024-03-05_07-08-09.log.bak"));
    // The stamped name holds the newest content, 'c', while the earlier 'b' file has moved to
    // ".bak". The different fills and sizes tell the two apart.
    EXPECT_EQ(read(dir / "logs_2024-03-05_07-08-09.log"), std::string(kLogRotateSize + 2, 'c'));
    EXPECT_EQ(read(dir / "logs_2024-03-05_07-08-09.log.bak"), std::string(kLogRotateSize + 1, 'b'));
}

TEST_F(LogFolder, AFolderThatCannotBeMadeFailsTheStart) {
    // "plain" is a regular file, so no folder can be made beneath it.
    write(dir / "plain", 1, 'x');
    const auto file = prepare_log_file(dir / "plain" / "logs", now);
    ASSERT_FALSE(file.has_value());
    EXPECT_THAT(file.error(), ::testing::HasSubstr("cannot create the log folder"));
}

// Whatever stands at the log file's name that is no regular file ends the start at once: a named
// pipe that nothing reads (opening it to write would wait for a reader), one that is read, a folder.
TEST_F(LogFolder, ALogFileThatIsNoRegularFileIsRefusedAtOnce) {
    const fs::path file = dir / "logs.log";
    const struct {
        const char* what;
        // ASSERT_EQ needs a function returning void, and a failure in it leaves only the lambda,
        // not the test.
        std::function<void()> make;
        const char* error;
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is not a regular file"},
        {"a link to a named pipe",
         [&] {
             ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
             // The target is relative to the link's own folder, so it leads to the pipe made in
             // `dir` just above.
             fs::create_symlink("pipe", file);
         },
         "is not a regular file"},
        {"a folder", [&] { fs::create_directories(file); }, "Is a directory"},
    };
    for (const auto& c : cases) {
        // Each case puts something else at the same name, so each starts from an empty folder.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        // Runs on its own thread, so that an open that blocks shows up as a timeout here instead
        // of hanging the test.
        auto installing = std::async(std::launch::async, [this] { return install_logging(spdlog::level::info, dir); });
        if (installing.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << c.what << ": the start waits on the log file";
            // Let the waiting open through, so that the test ends.
            const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
            // The reader must stay open until the start has returned. Without this release, the
            // destructor of the future would block at `continue`.
            installing.wait();
            ::close(reader);
            continue;
        }
        const auto installed = installing.get();
        ASSERT_FALSE(installed.has_value()) << c.what;
        EXPECT_THAT(installed.error(), ::testing::HasSubstr(c.error)) << c.what;
    }
    // A named pipe with a reader is no log file either.
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // With a reader present, opening the pipe to write would succeed at once, so the refusal has
    // to come from the kind of file and not from a failed open. O_NONBLOCK lets this open return
    // without a writer.
    const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const auto installed = install_logging(spdlog::level::info, dir);
    ::close(reader);
    ASSERT_FALSE(installed.has_value());
    EXPECT_THAT(installed.error(), ::testing::HasSubstr("is not a regular file"));
}

TEST_F(LogFolder, EveryLoggerWritesTheSameLinesToStandardOutputAndTheFileAtTheLevel) {
    // Made before the log is set up, as a device object may be: it must follow the sinks and level.
    const auto early = brinvex::logger("tamsel::trellwick");
    // Three bytes already in the file, to show below that it is appended to and not truncated.
    write(dir / "logs.log", 3, '-');
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(install_logging(spdlog::level::warn, dir).has_value());
    early->info("an info record");
    early->warn("警告");
    // The default logger has to use the same sinks and layout as the named ones.
    spdlog::error("from the default logger");
    brinvex::logger("made::later")->debug("a debug record");
    brinvex::logger("made::later")->warn("later");
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The info and debug records are below warn and leave no line; the other three come in the
    // order of the calls.
    const std::string expected = "[\x1b[33mWARN\x1b[0m] 警告\n"
                                 "[\x1b[31mERROR\x1b[0m] from the default logger\n"
                                 "[\x1b[33mWARN\x1b[0m] later\n";
    EXPECT_EQ(out, expected);
    // Read while logging is still installed, so the records must reach the file without waiting
    // for a shutdown.
    EXPECT_EQ(read(dir / "logs.log"), "---" + expected);  // appended to
}

TEST_F(LogFolder, TheEventLoopPassesErrorsOnlyWhateverTheLevel) {
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(install_logging(spdlog::level::trace, dir).has_value());
    // Dropped even though the level is trace, while the trace record of kAppTarget below passes:
    // the stricter threshold is for kEventLoopTarget alone.
    brinvex::logger(kEventLoopTarget)->warn("Gtk: a warning");
    brinvex::logger(kEventLoopTarget)->error("Gtk: a critical");
    brinvex::logger(kAppTarget)->trace("traced");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[\x1b[31mERROR\x1b[0m] Gtk: a critical\n[\x1b[37mTRACE\x1b[0m] traced\n");
}

TEST_F(LogFolder, OffWritesNothingAnywhere) {
    // One byte over the limit, so any rotation would show as a changed name.
    write(dir / "logs.log", kLogRotateSize + 1, 'a');
    ::testing::internal::CaptureStdout();
    // Turning logging off still counts as a successful start.
    ASSERT_TRUE(install_logging(spdlog::level::off, dir).has_value());
    for (const char* target : {kAppTarget, kEventLoopTarget, "brinvex_configurator::cmd3k"}) {
        brinvex::logger(target)->error("an error");
        // critical is the highest level a record can have, so nothing could pass if this does not.
        brinvex::logger(target)->critical("worse");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_THAT(names(), ElementsAre("logs.log"));  // not even rotated
    EXPECT_EQ(fs::file_size(dir / "logs.log"), kLogRotateSize + 1);
}

}  // namespace
}  // namespace brinvex_configurator::main
