#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace brinvex_configurator::platform {

// The application's folders: the per-user ones, named by its identifier under the XDG data directory,
// and the folder of the files shipped with the program.
struct AppPaths {
    std::filesystem::path data_dir;     // the key-value store files
    std::filesystem::path log_dir;
    std::filesystem::path resource_dir; // the program's own folder; empty when it cannot be found
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment.
[[nodiscard]] std::optional<std::string> process_env(const char* name);

// $XDG_DATA_HOME/<identifier> when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/<identifier>; the log folder is "logs" inside it. The resource folder is the
// folder of the running program.
[[nodiscard]] AppPaths app_paths_for(const std::string& identifier, const EnvLookup& env = process_env);

} // namespace brinvex_configurator::platform
