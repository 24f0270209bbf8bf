/*
 * Hands a web address to the desktop's default application once is_openable_web_url accepts it; a
 * refusal or a failed launch is logged and comes back as false.
 */
#include "src/platform/gtk/url_opener.hpp"

#include <gio/gio.h>
#include <spdlog/spdlog.h>

namespace brinvex_configurator::platform::gtk {

bool GioUrlOpener::open(const std::string& url) {
    if (!is_openable_web_url(url)) {
        spdlog::warn("refused to open {}: only http and https addresses are opened", url);
        return false;
    }
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error) == FALSE) {
        spdlog::warn("cannot open {}: {}", url, error != nullptr ? error->message : "unknown error");
        // GLib allocated the error, so it is freed once its message is logged.
        g_clear_error(&error);
        return false;
    }
    return true;
}

} // namespace brinvex_configurator::platform::gtk
