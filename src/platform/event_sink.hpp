#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace brinvex_configurator::platform {

// Sends named events to the page. Safe to call from any thread; events reach the page in the order
// they were emitted.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void emit(const std::string& name, nlohmann::json payload) = 0;
};

} // namespace brinvex_configurator::platform
