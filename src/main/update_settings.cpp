/*
 * Joins the configured texts into the addresses of the update check as they stand, escaping
 * nothing.
 */
#include "src/main/update_settings.hpp"

#include "src/main/update_defaults.hpp"  // generated from the build settings

namespace brinvex_configurator::main {

UpdateSettings UpdateSettings::built_in() {
    return UpdateSettings{kBuiltInUpdateServer, kBuiltInUpdateAppId, kBuiltInMakerSite};
}

std::string UpdateSettings::manifest_url() const {
    std::string base = server;
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + "/device/app/?from=" + app_id;
}

std::string UpdateSettings::device_page() const { return site + "#device"; }

}  // namespace brinvex_configurator::main
