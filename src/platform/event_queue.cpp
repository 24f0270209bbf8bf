#include "src/platform/event_queue.hpp"

namespace brinvex_configurator::platform {

std::optional<PendingEvent> EventQueue::push(PendingEvent event) {
    if (ready_) {
        return event;
    }
    // A page that never starts listening must not make the queue grow without end.
    if (queue_.size() >= limit_) {
        queue_.pop_front();
        ++dropped_;
    }
    queue_.push_back(std::move(event));
    return std::nullopt;
}

void EventQueue::new_document() {
    ++document_;
    ready_ = false;
    queue_.clear();
}

std::vector<PendingEvent> EventQueue::page_ready(std::uint64_t document) {
    if (document != document_ || ready_) {
        return {};
    }
    ready_ = true;
    std::vector<PendingEvent> events(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    return events;
}

} // namespace brinvex_configurator::platform
