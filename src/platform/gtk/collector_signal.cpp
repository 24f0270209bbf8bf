#include "src/platform/gtk/collector_signal.hpp"

#include <csignal>

#if defined(__SANITIZE_THREAD__)
#define BRINVEX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BRINVEX_THREAD_SANITIZER 1
#endif
#endif

#if defined(BRINVEX_THREAD_SANITIZER)
// Exported by the engine's script library, though in none of its public headers: the signal with
// which the collector stops a thread to read its stack. Taken only before the engine starts.
extern "C" bool JSConfigureSignalForGC(int signal);
#endif

namespace brinvex_configurator::platform::gtk {

bool choose_collector_signal() {
#if defined(BRINVEX_THREAD_SANITIZER)
    // The collector stops a thread by signalling it and waiting for its handler's answer; the handler
    // then waits for a second signal, which lets the thread go on. ThreadSanitizer holds an
    // asynchronous signal back until the thread next passes one of its own checkpoints, and the
    // second signal, held back while the handler waits, reaches the thread only after the handler
    // returned: the thread takes it for a new stop, and from then on the collector and the thread
    // wait on each other for good. A signal that a fault raises (SIGSYS among them) the sanitizer
    // hands over at once, and nothing in the program raises SIGSYS otherwise.
    return JSConfigureSignalForGC(SIGSYS);
#else
    return true;
#endif
}

} // namespace brinvex_configurator::platform::gtk
