/*
 * Appends the first filter's first extension to a path whose file name lacks one.
 */
#include "src/platform/file_dialog.hpp"

namespace brinvex_configurator::platform {

std::filesystem::path with_default_extension(const std::filesystem::path& chosen,
                                             const std::vector<FileFilter>& filters) {
    // By std::filesystem's rules "dump." has an extension and stays, while ".dump" has none and
    // becomes ".dump.hex".
    if (filters.empty() || filters.front().extensions.empty() || chosen.filename().empty() ||
        chosen.filename().has_extension()) {
        return chosen;
    }
    std::filesystem::path result = chosen;
    result += "." + filters.front().extensions.front();
    return result;
}

} // namespace brinvex_configurator::platform
