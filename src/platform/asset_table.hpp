#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brinvex_configurator::platform {

// One file of the web interface as built into the program: its exact path (with the leading slash)
// and its Brotli-compressed bytes.
struct EmbeddedAsset {
    std::string_view path;
    std::span<const std::uint8_t> compressed;
};

// The table of embedded files. Read-only, so any thread may use it.
class AssetTable {
public:
    AssetTable() = default;
    explicit AssetTable(std::span<const EmbeddedAsset> assets);

    // The file with exactly this path, decompressed whole; nothing when no entry has that path (or its
    // stored bytes are damaged). Nothing is cached: every call decompresses again.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(std::string_view path) const;

    // The entries, ordered by path.
    [[nodiscard]] std::span<const EmbeddedAsset> entries() const { return assets_; }

    // The content-security hashes of a path: the application sets none.
    [[nodiscard]] std::vector<std::string> csp_hashes(std::string_view /*path*/) const { return {}; }

private:
    std::vector<EmbeddedAsset> assets_;
};

// The content type a file is served with, from its extension.
[[nodiscard]] std::string_view mime_type_for(std::string_view path);

} // namespace brinvex_configurator::platform
