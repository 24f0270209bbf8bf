#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace brinvex_configurator::platform {

// The answer channel of one request. Copies share one channel: the first resolve or reject wins and
// later ones are ignored, from whatever thread they come. When the last copy goes away unanswered,
// the request is rejected so that the page never waits forever.
class Reply {
public:
    // Receives the outcome once: ok, and the JSON text of the result or of the failure.
    using Sink = std::function<void(bool ok, std::string json_text)>;

    Reply() = default;
    explicit Reply(Sink sink);

    // Both return false when the request had already been answered.
    bool resolve(const nlohmann::json& value) const;
    bool reject(const nlohmann::json& error) const;
    // The same with the JSON text of the value already written (valid JSON, UTF-8).
    bool resolve_json(std::string json_text) const;
    bool reject_json(std::string json_text) const;

    [[nodiscard]] bool answered() const;
    [[nodiscard]] bool valid() const { return state_ != nullptr; }

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Text of the failure sent when the last copy of a reply is dropped without an answer.
inline constexpr const char* kDroppedReplyText = "the command ended without an answer";

} // namespace brinvex_configurator::platform
