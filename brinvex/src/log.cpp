#include "brinvex/src/log.hpp"

#include <mutex>

namespace brinvex {

std::shared_ptr<spdlog::logger> logger(const std::string& target) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (auto existing = spdlog::get(target)) return existing;
    auto made = spdlog::default_logger()->clone(target);
    spdlog::register_logger(made);
    return made;
}

}  // namespace brinvex
