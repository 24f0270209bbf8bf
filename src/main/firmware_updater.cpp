#include "src/main/firmware_updater.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include <spawn.h>
#include <sys/wait.h>


#include "brinvex/src/log.hpp"
#include "src/main/logging.hpp"

extern char** environ;

namespace brinvex_configurator::main {

namespace {

namespace fs = std::filesystem;

// A path as the log shows it: quoted, backslashes and quotes escaped.
std::string quoted_path(const fs::path& path) {
    std::string out = "\"";
    for (char c : path.string()) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out + "\"";
}

void report_failure(platform::MessageDialogs& dialogs, const std::string& text) {
    brinvex::logger(kAppTarget)->error("{}", text);
    platform::MessageDialogContent content;
    content.text = text;
    content.title = "Brinvex Configurator";
    content.kind = platform::MessageKind::Error;
    dialogs.show_blocking(content);
}

// Starts `program` with `argument` and waits for it; the failure text, or nothing.
std::optional<std::string> run_and_wait(const fs::path& program, const fs::path& argument) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The updater gets the standard streams, none of this program's devices, sockets or files.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::string program_text = program.string();
    std::string argument_text = argument.string();
    char* argv[] = {program_text.data(), argument_text.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program_text.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return "failed to execute process: " + std::string(std::strerror(spawned));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return "process failed: " + std::string(std::strerror(errno));
        }
    }
    return std::nullopt;
}

}  // namespace

void run_firmware_updater(platform::FileDialogs& files, platform::MessageDialogs& dialogs, const fs::path& resource_dir) {
    const auto image = files.open_file({platform::FileFilter{"Firmware File", {"hex"}}});
    // Only an absolute local path is passed on: a relative one could read as an option.
    if (!image || !image->is_absolute()) {
        return;
    }
    if (resource_dir.empty()) {
        report_failure(dialogs, "failed to resolve resource: the folder of the program is unknown");
        return;
    }
    const fs::path updater = resource_dir / kFirmwareUpdater;
    brinvex::logger(kAppTarget)->warn("resource_path: {}", quoted_path(updater));
    if (auto failure = run_and_wait(updater, *image)) {
        report_failure(dialogs, *failure);
    }
}

void update_firmware_call(platform::AppHandle& app) {
    app.workers.post([&files = app.files, &dialogs = app.dialogs, dir = app.paths.resource_dir] {
        run_firmware_updater(files, dialogs, dir);
    });
}

}  // namespace brinvex_configurator::main
