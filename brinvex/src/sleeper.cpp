/*
 * Provides one shared Sleeper that blocks the calling thread for at least the given duration.
 */
#include <thread>

#include "brinvex/src/device_io.hpp"

namespace brinvex {

namespace {

class SystemSleeper final : public Sleeper {
public:
    void sleep(std::chrono::milliseconds d) override { std::this_thread::sleep_for(d); }
};

}  // namespace

Sleeper& system_sleeper() {
    static SystemSleeper sleeper;
    return sleeper;
}

}  // namespace brinvex
