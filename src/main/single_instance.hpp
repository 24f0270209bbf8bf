#pragma once
// One running program per user: the first start holds a lock file and listens on a UNIX socket beside
// it, both in the user's runtime folder and for the user alone; a later start finds the lock taken,
// hands its arguments and working folder to the running program over the socket and ends.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/result.hpp"
#include "src/platform/app_paths.hpp"

namespace brinvex_configurator::main {

// What a later start hands over.
struct SecondStart {
    std::vector<std::string> args;  // the program path first
    std::string cwd;

    bool operator==(const SecondStart&) const = default;
};

// The line the running program prints for it: the package name, ", ", the arguments as
// ["a", "b"] (backslashes and double quotes escaped), ", " and the working folder.
[[nodiscard]] std::string second_start_line(std::string_view package, const SecondStart& start);

// The folder for the lock and the socket: $XDG_RUNTIME_DIR when it is an absolute path, else
// <temporary folder>/<name>-<user id>, made when missing. Either must be a folder (not a link) of the
// user's own that nobody else may enter.
[[nodiscard]] brinvex::Result<std::filesystem::path, std::string> runtime_dir(
    const std::string& name, const platform::EnvLookup& env = platform::process_env);

class SingleInstance {
public:
    // Takes the lock "<name>.lock" in `dir`, or finds it held by the running program.
    [[nodiscard]] static brinvex::Result<SingleInstance, std::string> claim(const std::filesystem::path& dir,
                                                                          const std::string& name);

    SingleInstance(SingleInstance&&) noexcept;
    SingleInstance& operator=(SingleInstance&&) noexcept;
    ~SingleInstance();

    // True for the first start, which holds the lock.
    [[nodiscard]] bool first() const;

    // First start: calls on_start on a thread of its own for each later start, until destroyed.
    // Connections of other users are refused.
    void serve(std::function<void(SecondStart)> on_start);

    // Later start: hands `start` to the running program and waits until it has taken it.
    [[nodiscard]] brinvex::Result<void, std::string> hand_over(const SecondStart& start) const;

private:
    struct State;
    explicit SingleInstance(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace brinvex_configurator::main
