/*
 * Classifies addresses by their text alone, without parsing or resolving them: one check
 * recognises the application's own pages, the other decides what may be handed to the system
 * browser. The two are independent and share no state.
 */
#include "src/platform/url_policy.hpp"

#include <algorithm>
#include <cctype>

#include "src/platform/url_opener.hpp"

namespace brinvex_configurator::platform {

namespace {

bool starts_with_nocase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

bool is_app_url(std::string_view url) {
    const std::string_view origin = kAppOrigin;
    return url.starts_with(origin) && url.substr(origin.size()).starts_with('/');
}

bool is_openable_web_url(const std::string& url) {
    std::string_view rest;
    if (starts_with_nocase(url, "http://")) {
        rest = std::string_view(url).substr(7);
    } else if (starts_with_nocase(url, "https://")) {
        rest = std::string_view(url).substr(8);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        return false;
    }
    // Control characters and blanks have no place in an address handed to another program.
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

} // namespace brinvex_configurator::platform
