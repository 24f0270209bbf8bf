/*
 * Works out the application's folders from the environment, the user database and /proc, creating
 * none of them. Variables are read through the lookup passed in, so a caller can replace the
 * process environment.
 */
#include "src/platform/app_paths.hpp"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace brinvex_configurator::platform {

std::optional<std::string> process_env(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    // An unset variable gives nothing, while one set to nothing gives an empty string; home_dir
    // treats both as missing.
    return std::nullopt;
}

namespace {

std::filesystem::path home_dir(const EnvLookup& env) {
    if (auto home = env("HOME"); home && !home->empty()) {
        return *home;
    }
    // The entry belongs to the C library and a later call may overwrite it, so the folder is
    // copied into the returned path.
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return "/tmp";
}

std::filesystem::path program_dir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

} // namespace

AppPaths app_paths_for(const std::string& identifier, const EnvLookup& env) {
    std::filesystem::path base;
    // The XDG rules say a relative value is invalid and must be ignored.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        base = *xdg;
    } else {
        base = home_dir(env) / ".local" / "share";
    }
    AppPaths paths;
    paths.data_dir = base / identifier;
    paths.log_dir = paths.data_dir / "logs";
    paths.resource_dir = program_dir();
    return paths;
}

} // namespace brinvex_configurator::platform
