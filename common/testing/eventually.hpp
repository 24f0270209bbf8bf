#pragma once

// Waiting in tests for something that happens by itself (a thread going idle, a request on the
// wire), bounded far above any machine's delay, so that only a fault makes the wait fail.

#include <chrono>
#include <thread>

namespace brinvex_configurator {

template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace brinvex_configurator
