/*
 * Exercises the update check from the HTTP request to the opening of the device page. A loopback
 * server on its own thread gives the answer a test has set, get_latest_version fetches and reads
 * it, check_update judges a list of releases, and open_update_url asks the user through fake
 * dialogs and a fake opener. A test sets the server's answer before it makes the request, because
 * the server copies that state under its mutex once the request has arrived. Log output is caught
 * by swapping the process-wide sinks for as long as a LogRecords object lives.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <spdlog/sinks/ostream_sink.h>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/log.hpp"
#include "src/main/logging.hpp"
#include "src/main/update_check.hpp"
#include "src/platform/testing/fakes.hpp"

namespace brinvex_configurator::main {
namespace {

using ::testing::HasSubstr;

// A one-request-at-a-time HTTP server on the loopback address: answers every request with the set
// status and body, or, when silent, reads the request and never answers.
class LoopbackServer {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back; test
    // runs side by side do not collide. A failure is only recorded here, since GoogleTest's fatal
    // assertions cannot be used in a constructor.
    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "no loopback server";
        }
        port_ = ntohs(address.sin_port);
        // Starting the thread last means that the port is known and the members declared after
        // thread_ are initialised before serve reads them.
        thread_ = std::thread([this] { serve(); });
    }
    // The flag is set before the join, or the thread would never end; an idle thread sees it
    // within the 50 ms of its poll. The socket is closed only after the join, so the thread never
    // polls a closed descriptor.
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Resets the repeat count, the length header and the silence as well, so nothing of an earlier
    // answer_repeated or go_silent carries over.
    void answer(int status, std::string body) {
        const std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        repeat_ = 1;
        with_length_ = true;
        silent_ = false;
    }
    // A body of `piece` `times` over, made while it is sent; without its length, the end of the
    // connection ends it.
    void answer_repeated(std::string piece, std::size_t times, bool with_length) {
        const std::lock_guard lock(mutex_);
        status_ = 200;
        body_ = std::move(piece);
        repeat_ = times;
        with_length_ = with_length;
        silent_ = false;
    }
    void go_silent() {
        const std::lock_guard lock(mutex_);
        silent_ = true;
    }
    // Needs no lock, as the port is written before the thread starts and not changed afterwards.
    [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] std::string last_request_line() const {
        const std::lock_guard lock(mutex_);
        return request_line_;
    }

private:
    void serve() {
        while (!stop_) {
            // Waiting in accept would never notice stop_, so the wait is cut into steps of 50 ms.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                continue;
            }
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            std::string request;
            char buffer[4096];
            // The blank line ends the headers, and a GET has no body after them. One recv may
            // bring only part of the request, hence the loop.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(n));
            }
            std::string head;
            std::string piece;
            std::size_t repeat = 0;
            bool silent = false;
            {
                // The whole answer is copied under one lock, and sending starts after its release,
                // so a long body or a silent connection does not block the setters. The request
                // line is stored before a byte goes out, so a client that has its reply can
                // already look it up.
                const std::lock_guard lock(mutex_);
                request_line_ = request.substr(0, request.find("\r\n"));
                silent = silent_;
                head = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Type: application/json\r\n";
                if (with_length_) {
                    // The length covers all repeats: a piece of 1 byte sent 40,000,000 times gives
                    // 40000000.
                    head += "Content-Length: " + std::to_string(body_.size() * repeat_) + "\r\n";
                }
                // Announcing the close is what lets a body without a length end with the
                // connection.
                head += "Connection: close\r\n\r\n";
                piece = body_;
                repeat = repeat_;
            }
            if (silent) {
                while (!stop_) {  // holds the connection open until the client gives up
                    pollfd c{client, POLLIN, 0};
                    if (::poll(&c, 1, 50) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0) {
                        break;
                    }
                }
            } else if (send_all(client, head)) {
                // Pieces are sent in batches of about 64 KiB; a client that stops reading ends it.
                const std::size_t per_batch = std::max<std::size_t>(1, 65536 / std::max<std::size_t>(1, piece.size()));
                // The string is reused, so the server never holds much more than one batch. A
                // piece of 1 byte goes out 65536 at a time, which makes 611 batches of 40,000,000;
                // a piece larger than 64 KiB is a batch by itself, and an empty one counts as 1
                // byte to avoid dividing by zero.
                std::string batch;
                for (std::size_t sent = 0; sent < repeat && !stop_;) {
                    const std::size_t n = std::min(per_batch, repeat - sent);
                    batch.clear();
                    for (std::size_t i = 0; i < n; ++i) batch += piece;
                    if (!send_all(client, batch)) break;
                    sent += n;
                }
            }
            ::close(client);
        }
    }

    static bool send_all(int client, std::string_view bytes) {
        while (!bytes.empty()) {
            // A client that refuses a large body closes early. Without MSG_NOSIGNAL, the next send
            // could raise SIGPIPE and end the whole test process.
            const ssize_t n = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            // The system may take only part of the bytes, so the loop goes on with the rest.
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    int fd_ = -1;
    int port_ = 0;
    // Read by the server thread outside the mutex, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Guards the fields below it, which the test and the server thread share. It is mutable so
    // that last_request_line can be const.
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_ = "[]";
    std::size_t repeat_ = 1;
    bool with_length_ = true;
    bool silent_ = false;
    std::string request_line_;
};

constexpr const char* kAppId = "0123456789abcdef0123456789ABCDEF";

class UpdateCheck : public ::testing::Test {
protected:
    LoopbackServer server;
    // Reads the server's port, so it must be declared after server. The added slash must not be
    // doubled in the address that is requested.
    UpdateSettings settings{server.base() + "/", kAppId, "https://maker.example/"};
    HttpClient client;
};

// The first release comes as an object with no platforms and the second as nested arrays, where
// the position decides the platform: macOS, Linux, Windows. The written form has every platform
// key, with null for those not given.
TEST_F(UpdateCheck, FetchesTheManifestInEitherFormAndAnswersItInObjectForm) {
    server.answer(200, R"([{"version":"1.2.0","infomation":{"notes":"n","date":"d","platforms":{}}},)"
                       R"(["1.0.0", ["o", "e", [null, ["h", "u"], null]]]])");
    const auto got = get_latest_version(client, settings);
    ASSERT_TRUE(got.has_value()) << got.error().data();
    EXPECT_EQ(server.last_request_line(), std::string("GET /device/app/?from=") + kAppId + " HTTP/1.1");
    EXPECT_EQ(brinvex::json::write(*got),
              R"([{"version":"1.2.0","infomation":{"notes":"n","date":"d","platforms":{"macos-app":null,)"
              R"("linux-appimage":null,"windows-x86_64":null}}},{"version":"1.0.0","infomation":{"notes":"o",)"
              R"("date":"e","platforms":{"macos-app":null,"linux-appimage":{"hash":"h","url":"u"},"windows-x86_64":null}}}])");
}

TEST_F(UpdateCheck, TheStatusIsNotLookedAtOnlyTheBody) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool ok;
    };
    const Case cases[] = {
        {"404 with a manifest", 404, "[]", true},
        {"200 with a page", 200, "<html>maintenance</html>", false},
        {"array then a line feed", 200, "[]\n", true},
        {"array then more", 200, "[] x", false},
        {"an object", 200, R"({"version":"1"})", false},
        {"a release twice named", 200, R"([{"version":"1","version":"2","infomation":["","",{}]}])", false},
    };
    for (const auto& c : cases) {
        server.answer(c.status, c.body);
        const auto got = get_latest_version(client, settings);
        EXPECT_EQ(got.has_value(), c.ok) << c.name;
        if (!got.has_value()) {
            // Every body that cannot be read gives this one error, so the JSON reader's own
            // message does not reach the caller.
            EXPECT_EQ(brinvex::json::write(got.error()), R"({"type":"network","data":"error decoding response body"})")
                << c.name;
        }
    }
}

// The peak of memory the process has used so far, in bytes.
std::size_t peak_memory() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in units of 1024 bytes. The value is a peak and never falls, so two
    // readings show only growth beyond the earlier peak.
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// A manifest is small: a hostile or broken server's body is refused while it arrives or before it is
// parsed, and the check ends within its time-out, at little memory.
TEST_F(UpdateCheck, ALargeOrDeepBodyIsRefusedQuickly) {
    // The text stops after the key of an unknown field, so that nested can put its brackets there
    // as the value. The reader would otherwise skip that value, which leaves the depth as the only
    // reason to refuse it.
    const std::string release = R"({"version":"9","infomation":{"notes":"","date":"","platforms":{}},"x":)";
    // The outer array and the release object add two levels to those asked for. Brackets numbering
    // kMaxManifestDepth - 2 therefore reach the bound exactly, and one more passes it.
    const auto nested = [&](std::size_t levels) {
        return "[" + release + std::string(levels, '[') + std::string(levels, ']') + "}]";
    };
    const std::string too_large = "the reply is larger than 1048576 bytes";
    const std::string undecodable(kUndecodableBody);
    // The size bound counts bytes: 1 + 1048574 + 1 is 1048576 and accepted, one blank more is
    // refused. A million brackets stay below it, so there the depth has to stop the reader. Bodies
    // without a length show that the bytes are also counted as they arrive.
    const struct {
        const char* what;
        std::string piece;
        std::size_t times;
        bool with_length;
        std::optional<std::string> error; // none: accepted
    } cases[] = {
        {"40 MB of brackets, its length given", "[", 40'000'000, true, too_large},
        {"40 MB of brackets, no length given", "[", 40'000'000, false, too_large},
        {"one byte over the bound", "[" + std::string(1024 * 1024 - 1, ' ') + "]", 1, false, too_large},
        {"at the bound", "[" + std::string(1024 * 1024 - 2, ' ') + "]", 1, true, std::nullopt},
        {"a million brackets within the bound", "[", 1'000'000, true, undecodable},
        {"a release nested to the bound", nested(kMaxManifestDepth - 2), 1, true, std::nullopt},
        {"a release nested one level deeper", nested(kMaxManifestDepth - 1), 1, true, undecodable},
    };
    // Taken after the cases are built, so their strings are not counted as growth.
    const std::size_t memory_before = peak_memory();
    for (const auto& c : cases) {
        server.answer_repeated(c.piece, c.times, c.with_length);
        const auto start = std::chrono::steady_clock::now();
        const auto got = get_latest_version(client, settings);
        EXPECT_LT(std::chrono::steady_clock::now() - start, client.timeout()) << c.what;
        if (!c.error) {
            EXPECT_TRUE(got.has_value()) << c.what << ": " << (got ? "" : got.error().data());
            continue;
        }
        ASSERT_FALSE(got.has_value()) << c.what;
        EXPECT_EQ(got.error().type(), "network") << c.what;
        EXPECT_EQ(got.error().data(), *c.error) << c.what;
    }
    // The server shares this process, so its memory counts as well; it sends the 40 MB from
    // batches and never holds them whole.
    EXPECT_LT(peak_memory(), memory_before + 64 * 1024 * 1024);
}

TEST_F(UpdateCheck, NoServerIsANetworkError) {
    // Nothing is expected to listen on port 1, so the connection is refused. The wording of that
    // error is left open and only has to be there.
    const UpdateSettings nowhere{"http://127.0.0.1:1", kAppId, ""};
    const auto got = get_latest_version(client, nowhere);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().type(), "network");
    EXPECT_FALSE(got.error().data().empty());
}

TEST_F(UpdateCheck, AServerThatNeverAnswersEndsAfterTheTimeOut) {
    server.go_silent();
    EXPECT_EQ(client.timeout(), std::chrono::seconds(5));
    const HttpClient quick(std::chrono::milliseconds(300));
    // Each client waits out its own limit, so this test takes at least 5.3 seconds. The cast gives
    // both pointers one type, which the braced list needs.
    for (const HttpClient* c : {static_cast<const HttpClient*>(&client), &quick}) {
        const auto got = get_latest_version(*c, settings);
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error().type(), "network");
        EXPECT_THAT(got.error().data(), HasSubstr("timed out"));
    }
}

TEST(HttpClient, OnlyWebAddressesAreFetched) {
    HttpClient client;
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        EXPECT_FALSE(client.get(url, 1024).has_value()) << url;
    }
}

// Records what the update check logs.
class LogRecords {
public:
    // The pattern leaves out the time, so the text can be compared exactly, and the trace level
    // lets every record through.
    LogRecords() {
        sink_->set_pattern("%l %v");
        brinvex::set_log_sinks({sink_});
        spdlog::set_level(spdlog::level::trace);
    }
    // Runs before the members are destroyed, so the sinks are replaced while out_, which the sink
    // writes to by reference, still exists.
    ~LogRecords() { brinvex::set_log_sinks({}); }
    LogRecords(const LogRecords&) = delete;
    LogRecords& operator=(const LogRecords&) = delete;
    std::string text() const { return out_.str(); }

private:
    std::ostringstream out_;
    // Must stay below out_, as it is built from a reference to it.
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
};

// The notes repeat the version, so the logged text tells which release was chosen.
std::vector<Version> releases(std::initializer_list<const char*> versions) {
    std::vector<Version> out;
    for (const char* v : versions) {
        out.push_back(Version{v, {std::string("notes of ") + v, "", {}}});
    }
    return out;
}

TEST(CheckUpdate, AnswersWhetherTheNewestIsNewerThanThisProgramAndLogsIt) {
    struct Case {
        const char* name;
        std::vector<Version> list;
        bool newer;
        const char* logged;  // the notes of the release logged, or null
    };
    // The cases take the program's version to be 1.1.0 and change with it. A missing part counts
    // as zero, so 1.1 equals 1.1.0, and of the equal 1.2 and 1.2.0 the first is kept. The closing
    // quote in that expected text is needed, as the notes of 1.2.0 would match without it.
    const Case cases[] = {
        {"empty", {}, false, nullptr},
        {"the newest in the middle", releases({"1.0.0", "1.2.0", "1.1.5"}), true, "notes of 1.2.0"},
        {"the same version", releases({"1.1.0"}), false, nullptr},
        {"the same, shorter", releases({"1.1"}), false, nullptr},
        {"older", releases({"1.0.9"}), false, nullptr},
        {"equal versions keep their order", releases({"1.2", "1.2.0"}), true, "notes of 1.2\""},
        {"not a version", releases({"v2.0"}), false, nullptr},
        {"not a version beside one", releases({"x", "1.3"}), true, "notes of 1.3"},
    };
    for (const auto& c : cases) {
        // A fresh record for each case, so a line logged for one cannot satisfy the next.
        const LogRecords log;
        EXPECT_EQ(check_update(c.list), c.newer) << c.name;
        if (c.logged != nullptr) {
            EXPECT_THAT(log.text(), ::testing::StartsWith("warning 最新版本信息：\nVersion {\n")) << c.name;
            EXPECT_THAT(log.text(), HasSubstr(c.logged)) << c.name;
        } else {
            EXPECT_EQ(log.text(), "") << c.name;
        }
    }
}

TEST(OpenUpdateUrl, AsksAndOpensTheDevicePageOnlyOnYes) {
    const UpdateSettings settings{"https://u.example", kAppId, "https://maker.example/"};
    for (const bool yes : {true, false}) {
        // New fakes in each round keep the question and the opened address of the first answer out
        // of the second.
        platform::testing::FakeMessageDialogs dialogs;
        platform::testing::FakeUrlOpener opener;
        dialogs.push_answer(yes);
        // The tags in the question must reach the dialog unchanged, neither escaped nor removed.
        open_update_url(dialogs, opener, settings, releases({"9.0"}).front(), "A newer version <b>is</b> out");
        const auto shown = dialogs.shown();
        ASSERT_EQ(shown.size(), 1U);
        const auto& question = shown.front();
        EXPECT_EQ(question.text, "A newer version <b>is</b> out");
        EXPECT_EQ(question.title, "Brinvex Configurator");
        EXPECT_EQ(question.buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(question.kind, platform::MessageKind::Info);
        EXPECT_EQ(opener.opened(), yes ? std::vector<std::string>{"https://maker.example/#device"}
                                       : std::vector<std::string>{});
    }
}

TEST(UpdateSettings, BuildTheManifestAddressAndTheDevicePage) {
    const UpdateSettings built_in = UpdateSettings::built_in();
    EXPECT_EQ(built_in.app_id.size(), 32U);
    // The built-in address is not spelled out here; only its relation to the server is checked, so
    // the server can change without touching this test.
    EXPECT_THAT(built_in.manifest_url(), ::testing::StartsWith(built_in.server));
    // Both trailing slashes are dropped before the path is added. The extra parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((UpdateSettings{"https://a.example//", kAppId, ""}.manifest_url()),
              std::string("https://a.example/device/app/?from=") + kAppId);
    EXPECT_EQ((UpdateSettings{"", "", "https://m.example/"}.device_page()), "https://m.example/#device");
}

}  // namespace
}  // namespace brinvex_configurator::main
