#pragma once
// The preset file commands: a preset saved to and loaded from a file the user picks, as compact JSON
// with the extension "pcf".

#include <cstddef>
#include <optional>

#include "src/cmd/error.hpp"
#include "src/platform/file_dialog.hpp"
#include "src/presets/device_preset.hpp"

namespace brinvex_configurator::cmdpreset {

// Larger files are no preset; they are refused before anything is read.
inline constexpr std::size_t kMaxPresetFileSize = 1024 * 1024;

// Asks where to save the preset (its name proposed as the file name) and writes it there. Null also
// when the user cancels; a file that cannot be written answers the `io` error with the reason.
cmd::Result<void> save_preset_to_file(platform::FileDialogs& files, device_preset::DevicePreset preset);

// Asks for a preset file and reads it. Nothing when the user cancels or the file is no preset (not
// a regular file, too large, unreadable, not JSON or not a preset; these are logged).
std::optional<device_preset::DevicePreset> load_preset_from_file(platform::FileDialogs& files);

} // namespace brinvex_configurator::cmdpreset
