#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace brinvex_configurator::platform {

struct PendingEvent {
    std::string name;
    std::string payload_json;
};

// Holds back the events of a document until its page says it is listening, so that nothing emitted
// during the page's start is lost; afterwards events pass straight through. Not thread-safe: the window
// uses it on its own thread only.
class EventQueue {
public:
    explicit EventQueue(std::size_t limit = 10000) : limit_(limit) {}

    // The event to deliver now, or nothing when it was queued.
    std::optional<PendingEvent> push(PendingEvent event);

    // A new document began: it is not listening yet, and events meant for the old one are dropped.
    void new_document();
    [[nodiscard]] std::uint64_t document() const { return document_; }

    // The page of `document` listens now: returns the queued events in order. Nothing happens when
    // another document has begun since.
    std::vector<PendingEvent> page_ready(std::uint64_t document);

    [[nodiscard]] std::size_t queued() const { return queue_.size(); }
    [[nodiscard]] std::size_t dropped() const { return dropped_; }

private:
    std::size_t limit_;
    std::uint64_t document_ = 0;
    bool ready_ = false;
    std::deque<PendingEvent> queue_;
    std::size_t dropped_ = 0;
};

} // namespace brinvex_configurator::platform
