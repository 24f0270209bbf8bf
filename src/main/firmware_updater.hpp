#pragma once
// The 64-key keyboard's firmware is written by the maker's updater program, shipped beside this one
// as <resource folder>/resources/FirmwareUpdater (the resource folder is the program's own folder).

#include <filesystem>

#include "src/platform/app_handle.hpp"
#include "src/platform/file_dialog.hpp"
#include "src/platform/message_dialog.hpp"

namespace brinvex_configurator::main {

inline constexpr const char* kFirmwareUpdater = "resources/FirmwareUpdater";

// Asks for a firmware image (*.hex); when one is chosen, starts the updater with its path as the only
// argument (no shell), with this program's standard streams and working folder, and waits until it
// has ended. A cancelled dialog ends the task silently. A failure to find, start or wait for the
// updater is logged and shown; the updater's exit status is not looked at. Blocks the calling thread.
void run_firmware_updater(platform::FileDialogs& files, platform::MessageDialogs& dialogs,
                          const std::filesystem::path& resource_dir);

// The command: starts run_firmware_updater on the worker pool and returns at once.
void update_firmware_call(platform::AppHandle& app);

}  // namespace brinvex_configurator::main
