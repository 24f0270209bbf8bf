#pragma once
// Loggers are named by module path ("trellwick::trellwick") and all write to one shared set of sinks,
// which the application installs at start (until then, standard output in spdlog's default form).
// Each logger follows the level set for all loggers with spdlog::set_level, whenever it was made.

#include <memory>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace brinvex {

// The logger of a log target, made on first use.
std::shared_ptr<spdlog::logger> logger(const std::string& target);

// Replaces the sinks that every logger made by logger() writes to, those made earlier included.
// Each sink keeps its own formatter.
void set_log_sinks(std::vector<spdlog::sink_ptr> sinks);

}  // namespace brinvex
