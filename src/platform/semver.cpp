/*
 * Reads three dot-separated numbers from left to right and gives up at the first character that
 * does not fit.
 */
#include "src/platform/semver.hpp"

#include <charconv>

namespace brinvex_configurator::platform {

std::optional<SemVer> parse_semver(std::string_view text) {
    unsigned parts[3] = {};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end || *p != '.') {
                return std::nullopt;
            }
            ++p;
        }
        // Each part needs at least one digit, so "1..2" fails here.
        if (p == end || *p < '0' || *p > '9') {
            return std::nullopt;
        }
        auto [next, ec] = std::from_chars(p, end, parts[i]);
        // A number too large for unsigned is refused, not wrapped.
        if (ec != std::errc()) {
            return std::nullopt;
        }
        p = next;
    }
    if (p != end) {
        return std::nullopt;
    }
    return SemVer{parts[0], parts[1], parts[2]};
}

} // namespace brinvex_configurator::platform
