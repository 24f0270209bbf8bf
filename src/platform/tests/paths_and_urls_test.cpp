/*
 * Checks small rules on text and paths with tables of inputs: which addresses belong to the app,
 * which may be opened outside, where data and logs go, when a chosen file name gains an extension
 * and which version texts parse. The results depend on the arguments alone, apart from
 * resource_dir, which follows the location of the running program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "src/platform/app_paths.hpp"
#include "src/platform/file_dialog.hpp"
#include "src/platform/semver.hpp"
#include "src/platform/url_opener.hpp"
#include "src/platform/url_policy.hpp"

namespace brinvex_configurator::platform {
namespace {

TEST(UrlPolicy, OnlyTheAppsOwnPagesAreApp) {
    EXPECT_TRUE(is_app_url("app://localhost/index.html"));
    EXPECT_TRUE(is_app_url("app://localhost/"));
    for (const char* url : {"app://localhost", "app://localhost.evil/x", "app://other/index.html", "APP://localhost/",
                            "http://localhost/", "data:text/html,x", "about:blank", ""}) {
        EXPECT_FALSE(is_app_url(url)) << url;
    }
}

TEST(UrlPolicy, OnlyWebAddressesAreOpenedOutside) {
    // Unlike the app's own addresses, the scheme here matches in any case.
    for (const char* url : {"https://example.com/device", "http://example.com", "HTTPS://Example.com/a?b#c"}) {
        EXPECT_TRUE(is_openable_web_url(url)) << url;
    }
    // A web scheme is not enough: the host must not be empty, and a space or line break in the
    // address refuses it.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "app://localhost/", "ftp://x",
                            "https://", "http:///path", "https://a b", "https://a\nb", "--help", "", "mailto:a@b"}) {
        EXPECT_FALSE(is_openable_web_url(url)) << url;
    }
}

TEST(AppPaths, FollowXdgDataHomeOrFallBackToHome) {
    // Builds a lookup over a map, so the test does not depend on the real environment. The inner
    // lambda copies vars because the parameter is gone once env returns.
    const auto env = [](std::map<std::string, std::string> vars) {
        return [vars](const char* name) -> std::optional<std::string> {
            auto it = vars.find(name);
            return it == vars.end() ? std::nullopt : std::optional(it->second);
        };
    };
    auto p = app_paths_for("brinvex.configurator.v2", env({{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/u"}}));
    EXPECT_EQ(p.data_dir, "/x/data/brinvex.configurator.v2");
    EXPECT_EQ(p.log_dir, "/x/data/brinvex.configurator.v2/logs");
    // The XDG rules require absolute paths, so a relative value is ignored and the data goes below
    // HOME, as if the variable were unset.
    p = app_paths_for("id", env({{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}}));
    EXPECT_EQ(p.data_dir, "/home/u/.local/share/id");
    p = app_paths_for("id", env({{"HOME", "/home/u"}}));
    EXPECT_EQ(p.data_dir, "/home/u/.local/share/id");
    // The shipped files lie beside the program: here, the test program.
    EXPECT_TRUE(std::filesystem::exists(p.resource_dir / "brinvex_platform_tests")) << p.resource_dir;
}

TEST(FileDialogs, SaveAddsTheDefaultExtensionOnlyWhenNoneIsGiven) {
    // The default is the first extension of the first filter, pcf. Any existing extension is kept,
    // even .preset, which no filter lists, but the leading dot of .hidden does not start one.
    const std::vector<FileFilter> presets{{"Preset", {"pcf", "json"}}, {"Other", {"txt"}}};
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/home/u/my preset", "/home/u/my preset.pcf"},
        {"/home/u/my.preset", "/home/u/my.preset"},
        {"/home/u/p.json", "/home/u/p.json"},
        {"/home/u/.hidden", "/home/u/.hidden.pcf"},
    };
    for (const auto& [chosen, expected] : cases) {
        EXPECT_EQ(with_default_extension(chosen, presets), expected) << chosen;
    }
    // Without a filter, or with one that lists no extensions, there is nothing to add and the path
    // stays as chosen.
    EXPECT_EQ(with_default_extension("/a/b", {}), "/a/b");
    EXPECT_EQ(with_default_extension("/a/b", {{"All", {}}}), "/a/b");
}

TEST(SemVer, ParsesOnlyThreeDecimalParts) {
    EXPECT_EQ(parse_semver("1.1.0"), (SemVer{1, 1, 0}));
    EXPECT_EQ(parse_semver("10.20.300"), (SemVer{10, 20, 300}));
    // Signs and trailing spaces are refused as well; a number reader such as std::stoi would
    // accept "+1".
    for (const char* bad : {"", "1", "1.1", "1.1.0.0", "1.1.x", "v1.1.0", "1..0", "1.1.0 ", "-1.1.0", "1.+1.0"}) {
        EXPECT_FALSE(parse_semver(bad).has_value()) << bad;
    }
}

} // namespace
} // namespace brinvex_configurator::platform
