#pragma once

#include <cstddef>

#include "src/platform/app_context.hpp"

namespace brinvex_configurator {

inline constexpr const char* kProductName = "BrinvexConfiguratorForV2";
inline constexpr const char* kVersion = "1.1.0";
inline constexpr const char* kIdentifier = "brinvex.configurator.v2";

// Everything fixed at build time that the platform needs to run the application. Throws only when the
// built-in data is broken.
[[nodiscard]] platform::AppContext build_app_context();

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

// Builds the context on a thread of its own with an 8 MiB stack and waits for it. Start-up cannot go
// on without the context: when the thread cannot be started (the text names the system's error), or
// building fails on it, this says so on standard error and ends the process with status 101.
[[nodiscard]] platform::AppContext build_app_context_on_thread(std::size_t stack_size = kContextThreadStack);

} // namespace brinvex_configurator
