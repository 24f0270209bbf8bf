#pragma once

#include <string>
#include <string_view>

namespace brinvex_configurator::platform {

// The scheme and host the application's own pages are served from.
inline constexpr const char* kAppScheme = "app";
inline constexpr const char* kAppOrigin = "app://localhost";

// True for addresses of the application's own pages: app://localhost/...
[[nodiscard]] bool is_app_url(std::string_view url);

} // namespace brinvex_configurator::platform
