/*
 * Tests the start of the firmware updater in a temporary folder, with fakes for the file dialog
 * and the message dialogs. A shell script stands where the updater belongs and writes down its
 * arguments; the tests read that record to learn whether it was started, with what, and whether
 * the caller waited. Most tests call run_firmware_updater directly, and the last one goes through
 * update_firmware_call and a task pool.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>

#include "src/main/firmware_updater.hpp"
#include "src/platform/task_pool.hpp"
#include "src/platform/testing/fakes.hpp"

namespace brinvex_configurator::main {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class FirmwareUpdater : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("updater-" + std::to_string(std::random_device{}()));
        // The stub is written with a plain ofstream, which creates no folders, so they have to
        // exist first.
        fs::create_directories(dir / "resources");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A stand-in updater that writes its arguments, one a line, to args.txt, after a pause that
    // shows whether the task waits for it.
    void install_stub(const std::string& exit_status = "0") {
        const fs::path stub = dir / kFirmwareUpdater;
        // The script writes the number of arguments, then each on its own line. A path with two
        // spaces, if split, would be recorded as 3 arguments instead of 1. The unnamed stream
        // closes at the end of this statement, which matters because Linux refuses to run a file
        // still open for writing.
        std::ofstream(stub) << "#!/bin/sh\nsleep 0.2\nprintf '%s\\n' \"$#\" \"$@\" > '" << (dir / "args.txt").string()
                            << "'\nexit " << exit_status << "\n";
        // A file made by ofstream has no execute permission.
        fs::permissions(stub, fs::perms::owner_all);
    }
    // Gives an empty text when the script has not written its record.
    std::string recorded() const {
        std::ifstream in(dir / "args.txt");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
    platform::testing::FakeFileDialogs files;
    platform::testing::FakeMessageDialogs dialogs;
};

TEST_F(FirmwareUpdater, StartsTheUpdaterWithTheChosenImageAndWaitsForIt) {
    install_stub("3");  // its exit status is not the configurator's business
    files.answer = "/home/user/fw dir/kb \"v2\".hex";
    run_firmware_updater(files, dialogs, dir);
    // Read straight after the call: the script sleeps before it writes, so the record is there
    // only if the call waited.
    EXPECT_EQ(recorded(), "1\n/home/user/fw dir/kb \"v2\".hex\n");
    EXPECT_TRUE(dialogs.shown().empty());
    ASSERT_EQ(files.filters_seen.size(), 1U);
    ASSERT_EQ(files.filters_seen[0].size(), 1U);
    EXPECT_EQ(files.filters_seen[0][0].name, "Firmware File");
    EXPECT_EQ(files.filters_seen[0][0].extensions, std::vector<std::string>{"hex"});
}

TEST_F(FirmwareUpdater, ACancelledOrRelativeChoiceStartsNothing) {
    install_stub();
    for (const auto& answer : {std::optional<fs::path>(), std::optional<fs::path>("-rf.hex")}) {
        files.answer = answer;
        run_firmware_updater(files, dialogs, dir);
    }
    // This proves that nothing was started only because a started script is waited for.
    EXPECT_FALSE(fs::exists(dir / "args.txt"));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(FirmwareUpdater, AFailureIsShownAndTheTaskEnds) {
    files.answer = "/fw/kb.hex";
    // The three runs fail in turn at a missing file, a file without execute permission and an
    // empty folder path.
    run_firmware_updater(files, dialogs, dir);  // no updater in the folder
    const fs::path not_runnable = dir / kFirmwareUpdater;
    std::ofstream(not_runnable) << "#!/bin/sh\n";  // not executable
    run_firmware_updater(files, dialogs, dir);
    run_firmware_updater(files, dialogs, fs::path());  // the program's folder is unknown

    const auto shown = dialogs.shown();
    // One dialog for each run, in the order of the runs; the assert also guards the indexes below.
    ASSERT_EQ(shown.size(), 3U);
    EXPECT_EQ(shown[0].text, "failed to execute process: No such file or directory");
    EXPECT_EQ(shown[1].text, "failed to execute process: Permission denied");
    EXPECT_THAT(shown[2].text, ::testing::StartsWith("failed to resolve resource: "));
    for (const auto& dialog : shown) {
        EXPECT_EQ(dialog.title, "Brinvex Configurator");
        EXPECT_EQ(dialog.kind, platform::MessageKind::Error);
    }
}

// A file dialog the test answers when it chooses.
class ChosenFileDialog final : public platform::FileDialogs {
public:
    // A promise hands out its future once, so each object serves a single open_file call.
    std::promise<std::optional<fs::path>> choice;
    std::optional<fs::path> open_file(const std::vector<platform::FileFilter>&) override {
        // Blocks the calling thread until the test sets the choice.
        return choice.get_future().get();
    }
    std::optional<fs::path> save_file(const std::vector<platform::FileFilter>&, const std::string&) override {
        return std::nullopt;
    }
};

TEST_F(FirmwareUpdater, TheCommandAnswersBeforeTheDialogIsClosed) {
    install_stub();
    ChosenFileDialog held;
    platform::testing::FakeUrlOpener opener;
    platform::testing::FakeWindow window;
    const platform::AppContext context;
    platform::TaskPool workers;
    platform::AppHandle app{context, platform::AppPaths{{}, {}, dir}, window, dialogs, held, opener, workers};
    // A dialog opened on this thread would block here for good, as the choice is set further down.
    update_firmware_call(app);  // returns with the dialog still open
    EXPECT_FALSE(fs::exists(dir / "args.txt"));
    held.choice.set_value(fs::path("/fw/kb.hex"));
    // Waits for the task, and with it for the script, before the record is read.
    workers.join();
    EXPECT_EQ(recorded(), "1\n/fw/kb.hex\n");
}

}  // namespace
}  // namespace brinvex_configurator::main
