#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "src/platform/asset_table.hpp"

namespace brinvex_configurator::platform {

struct AppIdentity {
    std::string product_name;
    std::string version;
    std::string identifier; // reverse-domain; names the data and log folders
};

struct SemVer {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    friend bool operator==(const SemVer&, const SemVer&) = default;
};

struct PackageInfo {
    std::string name;
    SemVer version;
    std::string module_name;
};

struct WindowConfig {
    std::string label = "main";
    std::string page = "index.html"; // of the embedded assets
    std::string title;
    double width = 800.0;  // inner size, logical pixels
    double height = 600.0;
    bool visible = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorations = true;
    bool focused = true;
    bool file_drop_enabled = true;
};

// Raw RGBA pixels, 8 bits a channel, rows from the top.
struct WindowIcon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba;
};

// Which of the platform's own commands the application's pages may call, and from which window.
// Calls are taken only from the application's own pages (app://localhost), never from another origin.
struct Capability {
    std::string window_label = "main";
    std::set<std::string> platform_commands;
};

// Everything the platform needs to run the application: built once at start, read-only afterwards.
struct AppContext {
    AppIdentity identity;
    PackageInfo package;
    WindowConfig window;
    WindowIcon icon;
    AssetTable assets;
    Capability capability;
};

} // namespace brinvex_configurator::platform
