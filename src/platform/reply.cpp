/*
 * Delivers one outcome per request to a sink. Copies of a Reply share one State, and whoever first
 * flips its `answered` flag, be it a send or the destructor, is the one that calls the sink.
 */
#include "src/platform/reply.hpp"

#include <atomic>
#include <utility>

namespace brinvex_configurator::platform {

struct Reply::State {
    explicit State(Sink s) : sink(std::move(s)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (!answered.exchange(true)) {
            sink(false, nlohmann::json(kDroppedReplyText).dump());
        }
    }

    bool send(bool ok, const nlohmann::json& value) {
        // The exchange sets the flag and reads its old value in one step, so of two racing threads
        // just one goes on. It happens before the sink runs, so answering again from inside the
        // sink returns false.
        if (answered.exchange(true)) {
            return false;
        }
        std::string text;
        try {
            // Invalid UTF-8 in a text would make the page's JSON.parse fail; replace it instead.
            text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } catch (const std::exception& e) {
            // If writing the value throws, even a resolve becomes a failure, since the request is
            // already marked answered and nobody else could answer it.
            ok = false;
            text = nlohmann::json(e.what()).dump();
        }
        sink(ok, std::move(text));
        return true;
    }

    bool send_text(bool ok, std::string text) {
        if (answered.exchange(true)) {
            return false;
        }
        sink(ok, std::move(text));
        return true;
    }

    Sink sink;
    std::atomic<bool> answered{false};
};

Reply::Reply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

bool Reply::resolve(const nlohmann::json& value) const {
    return state_ && state_->send(true, value);
}

bool Reply::reject(const nlohmann::json& error) const {
    return state_ && state_->send(false, error);
}

bool Reply::resolve_json(std::string json_text) const {
    return state_ && state_->send_text(true, std::move(json_text));
}

bool Reply::reject_json(std::string json_text) const {
    return state_ && state_->send_text(false, std::move(json_text));
}

bool Reply::answered() const {
    // A default-constructed Reply has no channel and counts as answered, in line with resolve and
    // reject returning false on it.
    return !state_ || state_->answered.load();
}

} // namespace brinvex_configurator::platform
