/*
 * Keeps one atomic flag for the whole process; it starts open, and nothing here opens it again.
 */
#include "src/platform/request_gate.hpp"

#include <atomic>

namespace brinvex_configurator::platform {

namespace {
std::atomic<bool> gate_open{true};
} // namespace

void close_request_gate() {
    gate_open.store(false);
}

bool request_gate_open() {
    return gate_open.load();
}

} // namespace brinvex_configurator::platform
