#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "src/platform/reload_limit.hpp"

namespace brinvex_configurator::platform {
namespace {

// Events in order, separated by spaces: "e@S" the web process ended S seconds after the first load,
// "r" the page said it is ready. The window's answer to each end: 'L' it loads the page again, 'X' it
// gives up on a page that is not ready again, 'W' it gives up on a page whose process ended too often
// within a minute. Then the loads since the page was ready.
struct Case {
    const char* what;
    const char* events;
    const char* answers;
    int loads_since_ready;
};

void check(const Case& c) {
    const ReloadLimit::Clock::time_point start{std::chrono::hours(1)};
    ReloadLimit limit;
    std::string answers;
    std::istringstream events(c.events);
    for (std::string event; events >> event;) {
        if (event == "r") {
            limit.page_ready();
            continue;
        }
        ASSERT_EQ(event.rfind("e@", 0), 0U) << c.what << ": " << event;
        switch (limit.reload(start + std::chrono::seconds(std::stoi(event.substr(2))))) {
        case ReloadLimit::Answer::reload: answers += 'L'; break;
        case ReloadLimit::Answer::never_ready: answers += 'X'; break;
        case ReloadLimit::Answer::ends_in_window: answers += 'W'; break;
        }
    }
    EXPECT_EQ(answers, c.answers) << c.what;
    EXPECT_EQ(limit.loads_since_ready(), c.loads_since_ready) << c.what;
}

// Ends far enough apart that the minute's rule stays out of it.
TEST(ReloadLimit, LoadsThePageAgainThreeTimesSinceItWasLastReady) {
    const Case cases[] = {
        {"a page that never starts: the first load and three again", "e@0 e@30 e@60 e@90", "LLLX", 4},
        {"a page lost after it started: three loads again", "r e@0 e@30 e@60 e@90", "LLLX", 3},
        {"a load that reaches the page starts the count again", "e@0 e@30 e@60 r e@90 e@120 e@150 e@180", "LLLLLLX", 3},
        {"a page that comes back each time is loaded again for good",
         "e@0 r e@30 r e@60 r e@90 r e@120 r", "LLLLL", 0},
        {"not yet at the limit", "e@0 e@1 e@2", "LLL", 4},
    };
    for (const auto& c : cases) {
        check(c);
    }
}

TEST(ReloadLimit, GivesUpAtTheFourthEndWithinAMinuteReadyOrNot) {
    const Case cases[] = {
        {"a page that comes up and goes down at once", "r e@0 r e@1 r e@2 r e@3", "LLLW", 0},
        {"the fourth end a moment inside the minute", "r e@0 r e@20 r e@40 r e@59", "LLLW", 0},
        {"the fourth end a minute after the first", "r e@0 r e@20 r e@40 r e@60", "LLLL", 1},
        {"only the ends of the last minute count", "r e@0 r e@30 r e@61 r e@62 r e@89", "LLLLW", 0},
        {"an end after a long healthy run", "r e@0 r e@1 r e@2 r e@3600", "LLLL", 1},
        {"both rules at once: the page that never started is named", "e@0 e@1 e@2 e@3", "LLLX", 4},
    };
    for (const auto& c : cases) {
        check(c);
    }
}

} // namespace
} // namespace brinvex_configurator::platform
