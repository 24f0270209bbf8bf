/*
 * Runs the hidsim-ctl program as a child process against the library living in this test process,
 * and checks exit status, output and the effect seen through hidapi. The environment set up for
 * the suite names the control socket, the first device and the trace file. The tests share that
 * one library instance and never reset it, so attached devices carry over from test to test. The
 * first test expects a list with nothing but the 4k and so has to run before the others attach
 * theirs.
 */
#include <gtest/gtest.h>
#include <hidapi/hidapi.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hidsim/control.hpp"

namespace {

// The process id keeps parallel runs apart, while repeated calls in one process give the same
// name.
std::string socket_path() { return ::testing::TempDir() + "hidsim_ctl_test." + std::to_string(::getpid()); }
std::string trace_path() { return ::testing::TempDir() + "hidsim_ctl_trace." + std::to_string(::getpid()); }

// The library reads its environment when it is first used, so the socket is named before that.
class CtlTest : public ::testing::Test {
 protected:
  // The last argument of setenv replaces values already present in the caller's environment, which
  // would otherwise decide what these tests find.
  static void SetUpTestSuite() {
    ::setenv("HIDSIM_CONTROL", socket_path().c_str(), 1);
    ::setenv("HIDSIM_DEVICES", "4k", 1);
    ::setenv("HIDSIM_TRACE", trace_path().c_str(), 1);
    ASSERT_EQ(hid_init(), 0);
  }
  static void TearDownTestSuite() {
    ::unlink(socket_path().c_str());
    ::unlink(trace_path().c_str());
  }

  // Runs hidsim-ctl with `args`; answers its exit status and output.
  static std::pair<int, std::string> ctl(const std::string& args) {
    // popen with "r" catches standard output only, so the redirection is what brings error
    // messages into the result. The shell splits `args` at spaces.
    const std::string command = std::string(HIDSIM_CTL_PATH) + " " + args + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
      return {-1, "popen failed"};
    }
    std::string out;
    char buffer[256];
    // fgets returns at most 255 characters at a time; a longer line comes in pieces and is joined
    // again here.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      out += buffer;
    }
    // pclose waits for the child and returns a wait status, not the exit code: an exit with 1
    // arrives as 256 on Linux.
    const int status = ::pclose(pipe);
    return {WEXITSTATUS(status), out};
  }

  // Counts interfaces, not devices: one 4k gives 2.
  static std::size_t count(unsigned short product_id) {
    std::size_t n = 0;
    auto* list = hid_enumerate(0x5D3E, product_id);
    for (auto* d = list; d != nullptr; d = d->next) {
      ++n;
    }
    hid_free_enumeration(list);
    return n;
  }
};

TEST_F(CtlTest, AttachesDetachesAndListsWhileTheProgramRuns) {
  EXPECT_EQ(count(0xFE07), 2u);
  EXPECT_EQ(ctl("list"), std::make_pair(0, std::string("4k-1 4k fe07 0.1.1 HSFE070001 sim:hidraw0 sim:hidraw1\n")));
  EXPECT_EQ(ctl("attach kb+serial=K9").first, 0);
  EXPECT_EQ(count(0xFB01), 2u);
  // The family name serves in place of the id 4k-1.
  EXPECT_EQ(ctl("detach 4k").first, 0);
  EXPECT_EQ(count(0xFE07), 0u);
  EXPECT_EQ(ctl("fault kb-1 silent"), std::make_pair(0, std::string("ok\n")));
  const auto [status, out] = ctl("detach nothing");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "error: no device nothing\n");
  EXPECT_EQ(ctl("violations"), std::make_pair(0, std::string("0\n")));
}

TEST_F(CtlTest, TraceNamedInTheEnvironmentRecordsReportsAndEvents) {
  EXPECT_EQ(ctl("attach v3+single").first, 0);
  auto* list = hid_enumerate(0x5D3E, 0xFB02);
  ASSERT_NE(list, nullptr);
  // Copied, because the list that owns the string is freed before the trace is searched.
  const std::string path = list->path;
  auto* dev = hid_open_path(list->path);
  hid_free_enumeration(list);
  ASSERT_NE(dev, nullptr);
  // The first byte is hidapi's report number, 0 here, followed by packet id 0x03; the initialiser
  // zeroes the rest. The reply has no such number, hence 65 bytes out and 64 in.
  unsigned char ping[65] = {0x00, 0x03};
  ASSERT_EQ(hid_write(dev, ping, sizeof ping), 65);
  unsigned char reply[64];
  ASSERT_EQ(hid_read_timeout(dev, reply, sizeof reply, 1000), 64);
  hid_close(dev);

  // The trace is still open for writing, but each line is flushed as it is written and can be read
  // already.
  std::FILE* file = std::fopen(trace_path().c_str(), "r");
  ASSERT_NE(file, nullptr);
  std::string trace;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
    trace += buffer;
  }
  std::fclose(file);
  EXPECT_NE(trace.find(" E v3-1 attached as v3 at " + path), std::string::npos) << trace;
  EXPECT_NE(trace.find(" W " + path + " 00 03 00 00"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" R " + path + " 03 00 00"), std::string::npos) << trace;
}

TEST_F(CtlTest, ShowsAndChangesAFirmwareWhileTheProgramRuns) {
  const auto attached = ctl("attach 3k+fresh");
  ASSERT_EQ(attached.first, 0);
  // The answer to an attach starts with the new id and a space, so "3k-1 3k ..." yields "3k-1".
  const auto id = attached.second.substr(0, attached.second.find(' '));

  const auto [status, out] = ctl("state " + id);
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line of JSON";
  const auto shown = nlohmann::json::parse(out);
  EXPECT_EQ(shown["status"], (nlohmann::json{{"key", false}, {"light", false}, {"hall", false}, {"enabled", true}}));
  EXPECT_EQ(shown["light"]["loaded"]["km"], 3);

  EXPECT_EQ(ctl("set-status " + id + " key=1 hall=1"), std::make_pair(0, std::string("ok\n")));
  EXPECT_EQ(nlohmann::json::parse(ctl("state " + id).second)["status"]["hall"], true);
  EXPECT_EQ(ctl("key " + id + " 3 state=pressed"), std::make_pair(0, std::string("ok\n")));
  EXPECT_EQ(ctl("fault " + id + " fail=SetLightConfig:vanish"), std::make_pair(0, std::string("ok\n")));

  const auto refused = ctl("set-status " + id + " light=2");
  EXPECT_EQ(refused.first, 1);
  EXPECT_EQ(refused.second, "error: 'light=2': a status flag is set to 0 or 1\n");
  EXPECT_EQ(ctl("key " + id + " 9 auto").first, 1);
}

TEST_F(CtlTest, WithoutASocketItSaysWhy) {
  const auto [status, out] = ctl("--socket /nonexistent/hidsim.sock list");
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("cannot reach /nonexistent/hidsim.sock"), std::string::npos);
  // Status 2 marks a call without a command, 1 a command that failed.
  EXPECT_EQ(ctl("").first, 2);
}

}  // namespace
