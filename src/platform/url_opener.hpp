#pragma once

#include <string>

namespace brinvex_configurator::platform {

// Opens a web address in the system browser, without waiting for it.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address is refused (not http or https) or the system could not open it.
    virtual bool open(const std::string& url) = 0;
};

// Only plain web addresses leave the program: http and https with a host.
[[nodiscard]] bool is_openable_web_url(const std::string& url);

} // namespace brinvex_configurator::platform
