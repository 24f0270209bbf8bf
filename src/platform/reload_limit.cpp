#include "src/platform/reload_limit.hpp"

namespace brinvex_configurator::platform {

void ReloadLimit::page_ready() {
    loads_since_ready_ = 0;
    reloads_since_ready_ = 0;
}

bool ReloadLimit::reload() {
    if (reloads_since_ready_ >= kMaxReloads) {
        return false;
    }
    ++reloads_since_ready_;
    ++loads_since_ready_;
    return true;
}

} // namespace brinvex_configurator::platform
