/*
 * Drives second_start_line, runtime_dir and SingleInstance against real files and sockets in a
 * temporary folder that each fixture test has to itself. A claim on that folder tells whether it
 * is the first; the first then serves a callback, and a later one hands its arguments over to it.
 * Both sides run in this one process, so a test claims and serves before it claims again and hands
 * over. What the callback writes is guarded by a mutex or is atomic.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "src/main/single_instance.hpp"

namespace brinvex_configurator::main {
namespace {

namespace fs = std::filesystem;

TEST(SecondStartLine, QuotesEachArgumentAndEscapesBackslashesAndQuotes) {
    struct Case {
        const char* name;
        SecondStart start;
        const char* line;
    };
    const Case cases[] = {
        {"two arguments", {{"/usr/bin/brinvex", "a", "b"}, "/home/u"}, R"(Pkg, ["/usr/bin/brinvex", "a", "b"], /home/u)"},
        {"program only", {{"brinvex"}, "/"}, R"(Pkg, ["brinvex"], /)"},
        {"escapes", {{"p", R"(say "hi")", R"(C:\fw\kb.hex)", ""}, R"(/odd "dir\")"},
         R"(Pkg, ["p", "say \"hi\"", "C:\\fw\\kb.hex", ""], /odd "dir\")"},
        {"no arguments at all", {{}, "/x"}, "Pkg, [], /x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(second_start_line("Pkg", c.start), c.line) << c.name;
    }
}

class RuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test runs that share one temporary folder apart.
        dir = fs::temp_directory_path() / ("runtime-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        // Replacing the mode gives 0700 whatever the umask made of the new folder.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    }
    // A link inside the folder is removed and not followed, so the link back to dir that one test
    // leaves does no harm.
    void TearDown() override { fs::remove_all(dir); }

    // The lookup holds copies of both values, so it may outlive the arguments. Other names answer
    // nothing, which keeps the real environment out of the tests.
    platform::EnvLookup env_with(std::optional<std::string> runtime, std::optional<std::string> tmp = std::nullopt) {
        return [runtime, tmp](const char* name) -> std::optional<std::string> {
            if (std::string(name) == "XDG_RUNTIME_DIR") return runtime;
            if (std::string(name) == "TMPDIR") return tmp;
            return std::nullopt;
        };
    }

    fs::path dir;
};

TEST_F(RuntimeFolder, IsTheUsersOwnPrivateFolder) {
    // An absolute XDG_RUNTIME_DIR is answered as it stands, with no folder for the program added
    // below it.
    EXPECT_EQ(runtime_dir("app", env_with(dir.string())).value(), dir);

    // Without XDG_RUNTIME_DIR (or with a relative one): a folder of our own in the temporary folder.
    const fs::path own = dir / ("app-" + std::to_string(::geteuid()));
    // The second round finds the folder the first one made, so a private folder that already
    // exists must be accepted too.
    for (const auto& runtime : {std::optional<std::string>(), std::optional<std::string>("relative/run")}) {
        const auto made = runtime_dir("app", env_with(runtime, dir.string()));
        ASSERT_TRUE(made.has_value()) << made.error();
        EXPECT_EQ(*made, own);
        EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
    }

    // Others may enter it, or it is a link: refused.
    fs::permissions(own, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
    // The group's read and enter bits turn the mode from 0700 into 0750.
    EXPECT_FALSE(runtime_dir("app", env_with(std::nullopt, dir.string())).has_value());
    fs::remove_all(own);
    // The link leads to a folder of the same user with mode 0700, so being a link is the only
    // ground left for refusing it.
    fs::create_directory_symlink(dir, own);
    EXPECT_FALSE(runtime_dir("app", env_with(std::nullopt, dir.string())).has_value());
}

TEST_F(RuntimeFolder, ALaterStartHandsItsArgumentsToTheFirst) {
    auto first = SingleInstance::claim(dir, "app");
    ASSERT_TRUE(first.has_value()) << first.error();
    ASSERT_TRUE(first->first());
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<SecondStart> received;
    first->serve([&](SecondStart start) {
        const std::lock_guard lock(mutex);
        received.push_back(std::move(start));
        arrived.notify_all();
    });

    // Both files must have mode 0600, so that no other user can open the lock or connect to the
    // socket.
    for (const auto& mode : {fs::status(dir / "app.lock").permissions(), fs::status(dir / "app.sock").permissions()}) {
        EXPECT_EQ(mode & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }

    const SecondStart start{{"/opt/brinvex", "a", "b", "with \"quotes\" and \\"}, "/home/user/work dir"};
    {
        // This claim comes from the process that already holds the lock, so the lock has to tell
        // two claims in one process apart. Not being the first is a normal result and not an
        // error.
        auto later = SingleInstance::claim(dir, "app");
        ASSERT_TRUE(later.has_value());
        EXPECT_FALSE(later->first());
        ASSERT_TRUE(later->hand_over(start).has_value());
        // The running program has taken it when hand_over returns.
        const std::lock_guard lock(mutex);
        EXPECT_THAT(received, ::testing::ElementsAre(start));
    }
    {
        // A second hand-over shows that the first start goes on listening after it has served one.
        auto later = SingleInstance::claim(dir, "app");
        ASSERT_TRUE(later.has_value());
        ASSERT_TRUE(later->hand_over(SecondStart{{"x"}, "/"}).has_value());
        const std::lock_guard lock(mutex);
        EXPECT_EQ(received.size(), 2U);
    }
}

TEST_F(RuntimeFolder, TheLockGoesWithTheProgramAndALeftSocketIsReplaced) {
    {
        auto first = SingleInstance::claim(dir, "app");
        ASSERT_TRUE(first.has_value() && first->first());
    }
    EXPECT_FALSE(fs::exists(dir / "app.sock"));
    // A socket left by a program that was killed: the next first start takes its place.
    {
        // Binding creates the socket file and closing the descriptor leaves it there, just as a
        // killed process would.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (dir / "app.sock").string();
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // Nobody holds the lock now, so the socket file alone must not make this claim a later one.
    auto again = SingleInstance::claim(dir, "app");
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->first());
    std::atomic<bool> called{false};
    again->serve([&](SecondStart) { called = true; });
    auto later = SingleInstance::claim(dir, "app");
    ASSERT_TRUE(later.has_value());
    EXPECT_TRUE(later->hand_over(SecondStart{{"x"}, "/"}).has_value());
    EXPECT_TRUE(called);
}

TEST_F(RuntimeFolder, ALaterStartWithNobodyListeningFailsInsteadOfWaiting) {
    auto first = SingleInstance::claim(dir, "app");  // holds the lock, but never serves
    ASSERT_TRUE(first.has_value());
    // With the socket gone but the lock still held, the next claim has nobody to connect to.
    fs::remove(dir / "app.sock");
    auto later = SingleInstance::claim(dir, "app");
    ASSERT_TRUE(later.has_value());
    const auto handed = later->hand_over(SecondStart{{"x"}, "/"});
    ASSERT_FALSE(handed.has_value());
    EXPECT_THAT(handed.error(), ::testing::HasSubstr("cannot reach the running program"));
}

TEST_F(RuntimeFolder, ASocketPathTooLongIsRefused) {
    // The name of 120 characters is legal for a folder, but the socket path below it exceeds the
    // 108 bytes that sun_path holds on Linux. The claim itself must fail, before anything is
    // bound.
    const fs::path deep = dir / std::string(120, 'd');
    fs::create_directories(deep);
    const auto claimed = SingleInstance::claim(deep, "app");
    ASSERT_FALSE(claimed.has_value());
    EXPECT_THAT(claimed.error(), ::testing::HasSubstr("too long"));
}

}  // namespace
}  // namespace brinvex_configurator::main
