#pragma once

namespace brinvex_configurator::platform::gtk {

// In a ThreadSanitizer build, has the web engine's garbage collector stop threads with a signal that
// the sanitizer delivers at once; in other builds does nothing. Call it before the engine first runs:
// answers false when the engine had already started and kept its own signal (only possible in a
// ThreadSanitizer build).
bool choose_collector_signal();

} // namespace brinvex_configurator::platform::gtk
