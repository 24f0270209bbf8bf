#pragma once

#include <chrono>
#include <string>

namespace brinvex_configurator::platform {

// `when` in UTC, as strftime's `format` writes it ("%Y%m%dT%H%M%SZ").
[[nodiscard]] std::string format_utc(std::chrono::system_clock::time_point when, const char* format);

} // namespace brinvex_configurator::platform
