#pragma once

#include <chrono>
#include <deque>

namespace brinvex_configurator::platform {

// Whether the window loads its start page again after its web process ended unexpectedly. A page that
// takes its process down as it starts would otherwise be loaded again and again: once it has been
// loaded kMaxReloads times again without saying it is ready, the window gives up. A page that comes
// up and goes down again soon after is no use either: the kMaxEndsInWindow-th end within kWindow ends
// it too, ready or not. Starts with the window's first load of the page.
class ReloadLimit {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kMaxReloads = 3;
    static constexpr int kMaxEndsInWindow = 4;
    static constexpr std::chrono::seconds kWindow{60};

    enum class Answer {
        reload,
        never_ready,  // loaded kMaxReloads times again since the page was last ready
        ends_in_window,  // the kMaxEndsInWindow-th end within kWindow
    };

    // The page said it is ready: the count of loads starts again.
    void page_ready();

    // The web process ended under the page at `now`: whether the page is to be loaded again (which
    // counts that load), or why not. An end that meets both limits is answered never_ready, the more
    // telling reason.
    [[nodiscard]] Answer reload(Clock::time_point now);

    // Loads of the page since it last said it was ready, the window's first load included.
    [[nodiscard]] int loads_since_ready() const { return loads_since_ready_; }

private:
    int loads_since_ready_ = 1;
    int reloads_since_ready_ = 0;
    // The times of the latest ends, at most kMaxEndsInWindow - 1 of them, oldest first.
    std::deque<Clock::time_point> ends_;
};

} // namespace brinvex_configurator::platform
