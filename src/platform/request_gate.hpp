#pragma once

namespace brinvex_configurator::platform {

// Closed for good once the program is ending after a fatal error: from then on the bridge refuses
// the page's requests and sends no more answers, while the error is shown.
void close_request_gate();
[[nodiscard]] bool request_gate_open();

} // namespace brinvex_configurator::platform
