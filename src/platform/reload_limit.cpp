/*
 * Decides from two counters and a queue of recent end times whether a page whose process ended is
 * loaded again.
 */
#include "src/platform/reload_limit.hpp"

namespace brinvex_configurator::platform {

void ReloadLimit::page_ready() {
    loads_since_ready_ = 0;
    reloads_since_ready_ = 0;
}

ReloadLimit::Answer ReloadLimit::reload(Clock::time_point now) {
    if (reloads_since_ready_ >= kMaxReloads) {
        return Answer::never_ready;
    }
    while (!ends_.empty() && now - ends_.front() >= kWindow) {
        ends_.pop_front();
    }
    // This end is counted before it is stored: with a limit of 4, three remembered ends plus this
    // one give up.
    if (static_cast<int>(ends_.size()) + 1 >= kMaxEndsInWindow) {
        return Answer::ends_in_window;
    }
    ends_.push_back(now);
    ++reloads_since_ready_;
    ++loads_since_ready_;
    return Answer::reload;
}

} // namespace brinvex_configurator::platform
