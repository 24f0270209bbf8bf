#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brinvex_configurator::platform {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions; // without the dot, e.g. "hex"
};

// File choosers. Both block the calling thread until the user has chosen; call them from a worker
// thread, not the window's thread. Nothing is answered when the user cancels.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<std::filesystem::path> open_file(const std::vector<FileFilter>& filters) = 0;
    // A chosen name without an extension gets the first extension of the first filter.
    virtual std::optional<std::filesystem::path> save_file(const std::vector<FileFilter>& filters,
                                                           const std::string& proposed_name) = 0;
};

// The name a save dialog answers: `chosen` with the default extension (the first one of the first
// filter) appended when its file name has no extension.
[[nodiscard]] std::filesystem::path with_default_extension(const std::filesystem::path& chosen,
                                                           const std::vector<FileFilter>& filters);

} // namespace brinvex_configurator::platform
