#pragma once

#include <optional>
#include <string>

#include "src/platform/app_context.hpp"
#include "src/platform/request.hpp"
#include "src/platform/store_registry.hpp"

namespace brinvex_configurator::platform {

// Names of the platform's own commands all start with this; the application's never do.
inline constexpr std::string_view kPlatformCommandPrefix = "platform:";

// The platform services the page calls: the window's size and showing, and the key-value store files.
//   platform:window.set_size {width, height}   inner size in logical pixels
//   platform:window.show {}
//   platform:store.load {name}                  opens a store file of the data folder
//   platform:store.get {name, key}              the value, or null when absent
//   platform:store.set {name, key, value}
//   platform:store.save {name}
// Only the commands of the capability are served; any other name answers the not-found failure.
class PlatformCommands {
public:
    PlatformCommands(StoreRegistry& stores, Capability capability)
        : stores_(stores), capability_(std::move(capability)) {}

    [[nodiscard]] static bool is_platform_command(const std::string& name) {
        return name.starts_with(kPlatformCommandPrefix);
    }

    // The failure a platform command served answers before it runs: its arguments could not be read
    // whole, or are no object of named arguments, which every platform command takes.
    [[nodiscard]] static std::optional<std::string> arguments_refusal(const Request& request);

    // Answers the request (always exactly once): a name not served as not found, whatever its
    // arguments.
    void invoke(Request& request);

private:
    StoreRegistry& stores_;
    Capability capability_;
};

} // namespace brinvex_configurator::platform
