/*
 * Checks that events pushed before the page is ready are held and then handed over in push order
 * by page_ready. An empty result from push means the event was kept, while a value is the event to
 * deliver at once. The tests call new_document first and pass the id from document() to
 * page_ready, which ties a ready signal to one page load.
 */
#include <gtest/gtest.h>

#include "src/platform/event_queue.hpp"

namespace brinvex_configurator::platform {
namespace {

std::vector<std::string> names(const std::vector<PendingEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        out.push_back(e.name);
    }
    return out;
}

TEST(EventQueue, HoldsEventsUntilThePageListensThenPassesThem) {
    EventQueue q;
    q.new_document();
    EXPECT_FALSE(q.push({"a", "1"}).has_value());
    EXPECT_FALSE(q.push({"b", "2"}).has_value());
    EXPECT_EQ(names(q.page_ready(q.document())), (std::vector<std::string>{"a", "b"}));
    const auto now = q.push({"c", "3"});
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->name, "c");
    EXPECT_TRUE(q.page_ready(q.document()).empty()); // a second ready changes nothing
}

TEST(EventQueue, ANewDocumentStartsOverAndAStaleReadyIsIgnored) {
    EventQueue q;
    q.new_document();
    // Taken before the second new_document, so this id names the earlier page; a ready carrying it
    // must release nothing and must not open the queue.
    const auto old_document = q.document();
    q.push({"old", "1"});
    q.new_document();
    EXPECT_TRUE(q.page_ready(old_document).empty());
    EXPECT_FALSE(q.push({"new", "2"}).has_value()); // still held: the new page has not said ready
    EXPECT_EQ(names(q.page_ready(q.document())), (std::vector<std::string>{"new"}));
    q.new_document();
    EXPECT_FALSE(q.push({"again", "3"}).has_value());
}

TEST(EventQueue, DropsTheOldestBeyondItsLimit) {
    EventQueue q(2);
    q.new_document();
    q.push({"a", ""});
    q.push({"b", ""});
    q.push({"c", ""});
    // With a limit of 2, the third push evicts "a", so one event counts as dropped and "b" and "c"
    // keep their order.
    EXPECT_EQ(q.dropped(), 1U);
    EXPECT_EQ(names(q.page_ready(q.document())), (std::vector<std::string>{"b", "c"}));
}

} // namespace
} // namespace brinvex_configurator::platform
