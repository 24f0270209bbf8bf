#pragma once

#include <string>

namespace brinvex_configurator::platform {

// The scheme and host the application's own pages are served from.
inline constexpr const char* kAppScheme = "app";
inline constexpr const char* kAppOrigin = "app://localhost";

// True for addresses of the application's own pages: app://localhost/...
[[nodiscard]] bool is_app_url(const std::string& url);

} // namespace brinvex_configurator::platform
