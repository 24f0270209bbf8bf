/*
 * Checks the built context against literal values, and the embedded web files by looking them up,
 * decompressing them and reading the page's text. The expected values are written out again
 * instead of taken from the constants, so changing the version, title or an asset name means
 * changing it here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/app_context/app_context.hpp"
#include "src/app_context/embedded_assets.hpp"
#include "src/platform/brotli.hpp"

namespace brinvex_configurator {
namespace {

// The script and style names also appear in the page test below, there as relative links; a
// renamed asset has to be changed in both places.
const char* const kPaths[] = {"/index.html", "/assets/index-CSvCVSWi.js", "/assets/index-B7sN49b7.css",
                              "/favicon.ico"};

std::string text_of(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(AppContext, CarriesTheIdentityWindowAndIcon) {
    const auto ctx = build_app_context();
    EXPECT_EQ(ctx.identity.product_name, "BrinvexConfiguratorForV2");
    EXPECT_EQ(ctx.identity.version, "1.1.0");
    EXPECT_EQ(ctx.identity.identifier, "brinvex.configurator.v2");
    EXPECT_EQ(ctx.package.version, (platform::SemVer{1, 1, 0}));
    EXPECT_EQ(ctx.window.label, "main");
    EXPECT_EQ(ctx.window.page, "index.html");
    EXPECT_EQ(ctx.window.title, "Brinvex Configurator for v2");
    EXPECT_EQ(ctx.window.width, 800.0);
    EXPECT_EQ(ctx.window.height, 600.0);
    EXPECT_FALSE(ctx.window.visible);
    EXPECT_EQ(ctx.icon.width, 256U);
    EXPECT_EQ(ctx.icon.height, 256U);
    // 256 * 256 pixels of 4 bytes each.
    ASSERT_EQ(ctx.icon.rgba.size(), 262144U);
    // Pixels are stored row by row with alpha as the fourth byte: (128, 128) is read at (128 * 256
    // + 128) * 4 + 3 = 131,587.
    const auto alpha = [&](std::size_t x, std::size_t y) { return ctx.icon.rgba[(y * 256 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);     // the rounded corner is transparent
    EXPECT_EQ(alpha(128, 128), 255);
}

TEST(AppContext, BuildsOnItsOwnThread) {
    const auto ctx = build_app_context_on_thread();
    EXPECT_EQ(ctx.assets.entries().size(), 4U);
}

TEST(AppContextDeathTest, AThreadThatCannotStartEndsTheStartWithStatus101AndTheSystemsReason) {
    // No system gives a thread a stack of an exabyte.
    EXPECT_EXIT(static_cast<void>(build_app_context_on_thread(std::size_t{1} << 60)), ::testing::ExitedWithCode(101),
                "unable to create thread with 8MiB stack: .+");
}

TEST(EmbeddedAssets, HoldExactlyTheFourFilesAndEachRoundTrips) {
    const auto ctx = build_app_context();
    ASSERT_EQ(ctx.assets.entries().size(), 4U);
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        const auto file = ctx.assets.get(path);
        ASSERT_TRUE(file.has_value());
        EXPECT_FALSE(file->empty());
        EXPECT_TRUE(ctx.assets.csp_hashes(path).empty());
    }
    for (const auto& entry : ctx.assets.entries()) {
        // Decompresses the stored bytes without going through get, so the two ways to the content
        // check each other.
        const auto direct = platform::brotli_decompress(entry.compressed);
        ASSERT_TRUE(direct.has_value()) << entry.path;
        EXPECT_EQ(*direct, *ctx.assets.get(entry.path));
        // Brotli can make data that does not compress slightly larger, hence the allowance of 16
        // bytes.
        EXPECT_LT(entry.compressed.size(), direct->size() + 16) << entry.path;
    }
}

TEST(EmbeddedAssets, LookUpOnlyTheExactPath) {
    const auto ctx = build_app_context();
    // Most entries differ from a real path in one detail, such as a missing slash, a trailing
    // space, letter case or one changed letter. None may be found, so get neither tidies up a path
    // nor falls back to the index page.
    for (const char* near_miss : {"index.html", "/index.htm", "/index.html ", "/Index.html", "/index.htmlx",
                                  "//index.html", "/assets/index-CSvCVSWj.js", "assets/index-CSvCVSWi.js",
                                  "/assets/", "/", ""}) {
        EXPECT_FALSE(ctx.assets.get(near_miss).has_value()) << '"' << near_miss << '"';
    }
}

TEST(EmbeddedAssets, ThePageLoadsScriptAndStyleWithoutASecurityPolicy) {
    // text_of copies the bytes, so page stays valid after the temporary context is gone at the end
    // of this statement.
    const auto page = text_of(*build_app_context().assets.get("/index.html"));
    EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
    EXPECT_NE(page.find("<title>Brinvex Configurator</title>"), std::string::npos);
    EXPECT_NE(page.find("width=device-width, initial-scale=1.0"), std::string::npos);
    EXPECT_NE(page.find("<script type=\"module\" crossorigin src=\"./assets/index-CSvCVSWi.js\">"), std::string::npos);
    EXPECT_NE(page.find("<link rel=\"stylesheet\" crossorigin href=\"./assets/index-B7sN49b7.css\">"),
              std::string::npos);
    EXPECT_NE(page.find("<div id=\"app\"></div>"), std::string::npos);
    EXPECT_EQ(page.find("Content-Security-Policy"), std::string::npos);
    // The icon file is embedded, yet the page itself does not refer to it.
    EXPECT_EQ(page.find("favicon"), std::string::npos);
}

} // namespace
} // namespace brinvex_configurator
