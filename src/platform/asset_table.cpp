/*
 * Finds embedded files by exact path and names content types by extension. The constructor sorts
 * the entries once, and lookups rely on that order for their binary search.
 */
#include "src/platform/asset_table.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "src/platform/brotli.hpp"

namespace brinvex_configurator::platform {

// Copies the entries but not the paths and bytes they view, which must outlive the table.
AssetTable::AssetTable(std::span<const EmbeddedAsset> assets) : assets_(assets.begin(), assets.end()) {
    std::sort(assets_.begin(), assets_.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
}

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view path) const {
    const auto it = std::lower_bound(assets_.begin(), assets_.end(), path,
                                     [](const EmbeddedAsset& a, std::string_view p) { return a.path < p; });
    // The search stops at the first path not less than the wanted one, which may be a different
    // file or the end.
    if (it == assets_.end() || it->path != path) {
        return std::nullopt;
    }
    return brotli_decompress(it->compressed);
}

std::string_view mime_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> types{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".css", "text/css"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".ttf", "font/ttf"},
    }};
    // Compares endings with case: "a.mjs" does not end in ".js", so the order of the list is free,
    // and "A.PNG" falls through to the general type.
    for (const auto& [ext, type] : types) {
        if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) {
            return type;
        }
    }
    return "application/octet-stream";
}

} // namespace brinvex_configurator::platform
