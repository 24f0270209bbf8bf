#pragma once

#include <span>

#include "src/platform/app_context.hpp"
#include "src/platform/asset_table.hpp"

namespace brinvex_configurator {

// The web interface's files, Brotli-compressed at build time (generated).
[[nodiscard]] std::span<const platform::EmbeddedAsset> embedded_assets();

// The window icon, 256 x 256 RGBA (generated from the interface's favicon).
[[nodiscard]] platform::WindowIcon window_icon();

} // namespace brinvex_configurator
