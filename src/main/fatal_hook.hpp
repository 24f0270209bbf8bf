#pragma once

#include <string_view>

namespace brinvex_configurator::main {

// Where a command body that threw ends: the program's fatal-error path. Called from inside the catch
// block; never returns, and the request stays unanswered.
[[noreturn]] void command_failed_fatally(std::string_view command) noexcept;

} // namespace brinvex_configurator::main
