#pragma once

namespace brinvex_configurator::platform {

// Whether the window loads its start page again after its web process ended unexpectedly. A page that
// takes its process down as it starts would otherwise be loaded again and again: once it has been
// loaded kMaxReloads times again without saying it is ready, the window gives up. Starts with the
// window's first load of the page.
class ReloadLimit {
public:
    static constexpr int kMaxReloads = 3;

    // The page said it is ready: the count starts again.
    void page_ready();

    // The web process ended under the page: true when the page is to be loaded again (and counts that
    // load), false when it has been loaded again kMaxReloads times since it was last ready.
    [[nodiscard]] bool reload();

    // Loads of the page since it last said it was ready, the window's first load included.
    [[nodiscard]] int loads_since_ready() const { return loads_since_ready_; }

private:
    int loads_since_ready_ = 1;
    int reloads_since_ready_ = 0;
};

} // namespace brinvex_configurator::platform
