#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace brinvex_configurator::platform {

// Decompresses a whole Brotli stream (RFC 7932). Nothing when the stream is damaged or truncated.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed);

} // namespace brinvex_configurator::platform
