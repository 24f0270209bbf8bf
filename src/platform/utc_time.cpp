/*
 * Turns a time point into UTC text, in whole seconds, through the C calendar functions.
 */
#include "src/platform/utc_time.hpp"

#include <ctime>

namespace brinvex_configurator::platform {

std::string format_utc(std::chrono::system_clock::time_point when, const char* format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[128];
    // A result longer than 127 characters makes strftime return 0, which gives an empty string.
    const std::size_t n = std::strftime(text, sizeof text, format, &utc);
    return std::string(text, n);
}

} // namespace brinvex_configurator::platform
