#pragma once
// The release manifest of the update server: a JSON array of releases. Each record reads from a JSON
// object by its keys or from a JSON array of its field values in declaration order (a nested record
// in either form); it is written as an object with every key, a missing platform as null.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "brinvex/src/fields.hpp"
#include "common/result.hpp"

namespace brinvex_configurator::main {

// One package of a release.
struct VersionPlatform {
    std::string hash;
    std::string url;

    static constexpr std::string_view type_name = "VersionPlatform";
    static constexpr auto fields =
        std::make_tuple(brinvex::field("hash", &VersionPlatform::hash), brinvex::field("url", &VersionPlatform::url));
    bool operator==(const VersionPlatform&) const = default;
};

// The packages of a release by platform; each may be missing.
struct VersionPlatforms {
    std::optional<VersionPlatform> macos;
    std::optional<VersionPlatform> linux;
    std::optional<VersionPlatform> windows;

    static constexpr std::string_view type_name = "VersionPlatforms";
    static constexpr auto fields = std::make_tuple(brinvex::field("macos-app", &VersionPlatforms::macos),
                                                   brinvex::field("linux-appimage", &VersionPlatforms::linux),
                                                   brinvex::field("windows-x86_64", &VersionPlatforms::windows));
    bool operator==(const VersionPlatforms&) const = default;
};

struct VersionInfo {
    std::string notes;
    std::string date;  // free text
    VersionPlatforms platforms;

    static constexpr std::string_view type_name = "VersionInfo";
    static constexpr auto fields = std::make_tuple(brinvex::field("notes", &VersionInfo::notes),
                                                   brinvex::field("date", &VersionInfo::date),
                                                   brinvex::field("platforms", &VersionInfo::platforms));
    bool operator==(const VersionInfo&) const = default;
};

// One release. The key "infomation" is spelt so by the server.
struct Version {
    std::string version;  // dotted, compared by utils::compare_version
    VersionInfo infomation;

    static constexpr std::string_view type_name = "Version";
    static constexpr auto fields = std::make_tuple(brinvex::field("version", &Version::version),
                                                   brinvex::field("infomation", &Version::infomation));
    bool operator==(const Version&) const = default;
};

// The failure text for a manifest body that does not read.
inline constexpr std::string_view kUndecodableBody = "error decoding response body";

// A manifest is a small document: a larger body is refused while it downloads.
inline constexpr std::size_t kMaxManifestSize = 1024 * 1024;
// Arrays and objects nest five deep in a manifest (the list, a release, its information, its
// platforms, a package); a body nested deeper than this is refused before it is parsed.
inline constexpr std::size_t kMaxManifestDepth = 32;

// Reads a downloaded manifest: one JSON array of releases with nothing but blanks, tabs and line
// breaks around it. A key given twice in one object fails the whole body, and so does nesting deeper
// than kMaxManifestDepth.
[[nodiscard]] brinvex::Result<std::vector<Version>, std::string> read_manifest(std::string_view body);

// The multi-line form of a release in the log: type names, field names (not the JSON keys), texts
// quoted with their special characters escaped, nested records indented by four blanks.
[[nodiscard]] std::string debug_text(const Version& version);

}  // namespace brinvex_configurator::main
