#include "src/main/fatal_hook.hpp"

#include <exception>

#include <spdlog/spdlog.h>

namespace brinvex_configurator::main {

void command_failed_fatally(std::string_view command) noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        spdlog::critical("command {} failed: {}", command, e.what());
    } catch (...) {
        spdlog::critical("command {} failed", command);
    }
    // The exception being handled stays current for the terminate handler.
    std::terminate();
}

} // namespace brinvex_configurator::main
