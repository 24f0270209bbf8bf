#pragma once
// Loggers are named by module path ("trellwick::trellwick"); they share the sinks of the default
// logger that the application sets up at start.

#include <memory>
#include <string>

#include <spdlog/spdlog.h>

namespace brinvex {

std::shared_ptr<spdlog::logger> logger(const std::string& target);

}  // namespace brinvex
