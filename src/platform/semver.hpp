#pragma once

#include <optional>
#include <string_view>

#include "src/platform/app_context.hpp"

namespace brinvex_configurator::platform {

// "major.minor.patch", each a decimal number without sign; nothing for any other text.
[[nodiscard]] std::optional<SemVer> parse_semver(std::string_view text);

} // namespace brinvex_configurator::platform
