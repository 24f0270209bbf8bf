#include <gtest/gtest.h>

#include <string>

#include "src/platform/reload_limit.hpp"

namespace brinvex_configurator::platform {
namespace {

// Events in order: 'e' the web process ended, 'r' the page said it is ready. The window's answer to
// each end: 'L' it loads the page again, 'X' it gives up. Then the loads since the page was ready.
TEST(ReloadLimit, LoadsThePageAgainThreeTimesSinceItWasLastReady) {
    const struct {
        const char* what;
        const char* events;
        const char* answers;
        int loads_since_ready;
    } cases[] = {
        {"a page that never starts: the first load and three again", "eeee", "LLLX", 4},
        {"a page lost after it started: three loads again", "reeee", "LLLX", 3},
        {"a load that reaches the page starts the count again", "eeereeee", "LLLLLLX", 3},
        {"a page that comes back each time is loaded again for good", "ererererer", "LLLLL", 0},
        {"not yet at the limit", "eee", "LLL", 4},
    };
    for (const auto& c : cases) {
        ReloadLimit limit;
        std::string answers;
        for (const char* e = c.events; *e != '\0'; ++e) {
            if (*e == 'r') {
                limit.page_ready();
            } else {
                answers += limit.reload() ? 'L' : 'X';
            }
        }
        EXPECT_EQ(answers, c.answers) << c.what;
        EXPECT_EQ(limit.loads_since_ready(), c.loads_since_ready) << c.what;
    }
}

} // namespace
} // namespace brinvex_configurator::platform
