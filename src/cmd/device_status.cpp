/*
 * Logs a status read as one info record, choosing between two texts so that a status without a
 * light flag shows no light entry at all.
 */
#include "src/cmd/device_status.hpp"

#include <string>

#include "brinvex/src/log.hpp"

namespace brinvex_configurator::cmd {

void log_status(std::string_view log_target, const brinvex::DeviceStatus& status) {
    auto log = brinvex::logger(std::string(log_target));
    // Skips the formatting when info records are off.
    if (!log->should_log(spdlog::level::info)) return;
    if (status.light) {
        log->info("按键配置状态: {}，灯光配置状态: {}，按键校准状态: {}，按键是否启用: {}", status.key, *status.light,
                  status.hall, status.enabled);
    } else {
        log->info("按键配置状态: {}，按键校准状态: {}，按键是否启用: {}", status.key, status.hall, status.enabled);
    }
}

}  // namespace brinvex_configurator::cmd
