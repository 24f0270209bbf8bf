#pragma once

#include <string>

namespace brinvex_configurator::main {

// Where the update check asks and where its answer leads. The values are settings of the build
// (CMake: BRINVEX_UPDATE_SERVER, BRINVEX_UPDATE_APP_ID, BRINVEX_MAKER_SITE).
struct UpdateSettings {
    std::string server;  // base address of the update server, such as https://update.example.com
    std::string app_id;  // 32 hexadecimal digits naming this program to the server
    std::string site;    // the maker's web site

    [[nodiscard]] static UpdateSettings built_in();

    // server + "/device/app/?from=" + app_id
    [[nodiscard]] std::string manifest_url() const;
    // The maker's page with the device downloads: site + "#device".
    [[nodiscard]] std::string device_page() const;
};

}  // namespace brinvex_configurator::main
