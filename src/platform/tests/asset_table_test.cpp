/*
 * Checks brotli decompression, the lookup of compressed assets by path and the choice of a MIME
 * type by file extension. compress packs the test data at run time with the brotli encoder, so the
 * first two tests compare unpacked bytes with the text they started from.
 */
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <string>

#include "src/platform/asset_table.hpp"
#include "src/platform/brotli.hpp"

namespace brinvex_configurator::platform {
namespace {

// size goes in as the room in out and comes back as the number of bytes written, so the buffer is
// cut to it afterwards.
std::vector<std::uint8_t> compress(const std::string& text) {
    std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
    std::vector<std::uint8_t> out(size);
    EXPECT_TRUE(BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                      reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
    out.resize(size);
    return out;
}

TEST(Brotli, RoundTripsAndRefusesDamagedStreams) {
    std::string big;
    for (int i = 0; i < 200000; ++i) {
        // 7919 % 26 is 15, so the text runs a, p, e, t and so on, repeating every 26 letters. The
        // largest product, 199999 * 7919, is about 1.58 billion and still fits a 32-bit int.
        big += static_cast<char>('a' + (i * 7919) % 26);
    }
    // The empty text also packs to a valid stream, which must give an empty result and not a
    // failure.
    for (const std::string& text : {std::string(), std::string("x"), big}) {
        const auto packed = compress(text);
        const auto unpacked = brotli_decompress(packed);
        ASSERT_TRUE(unpacked.has_value());
        EXPECT_EQ(std::string(unpacked->begin(), unpacked->end()), text);
    }
    auto packed = compress(big);
    EXPECT_FALSE(brotli_decompress(std::span(packed).first(packed.size() / 2)).has_value()); // truncated
    auto trailing = packed;
    // The stream itself is complete here; the one byte after its end must be enough to refuse it.
    trailing.push_back(0);
    EXPECT_FALSE(brotli_decompress(trailing).has_value());
    const std::vector<std::uint8_t> garbage{0xff, 0xff, 0xff, 0xff, 0x00, 0x12};
    EXPECT_FALSE(brotli_decompress(garbage).has_value());
}

TEST(AssetTable, LooksUpExactPathsOnly) {
    const auto page = compress("<html></html>");
    const auto script = compress("console.log(1)");
    // The script is listed first but sorts after the page, so the check of entries()[0] depends on
    // the table's own ordering.
    const EmbeddedAsset assets[] = {{"/z/script.js", script}, {"/index.html", page}};
    const AssetTable table(assets);
    ASSERT_EQ(table.entries().size(), 2U);
    EXPECT_EQ(table.entries()[0].path, "/index.html"); // ordered by path
    const auto found = table.get("/index.html");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(std::string(found->begin(), found->end()), "<html></html>");
    // These near misses drop the leading slash, shorten or extend a name, change its case or leave
    // it empty; a lookup by prefix or by nearest entry would let some through.
    for (const char* miss : {"index.html", "/index.htm", "/index.html/", "/INDEX.html", "/z/script.j", ""}) {
        EXPECT_FALSE(table.get(miss).has_value()) << miss;
    }
    EXPECT_TRUE(table.csp_hashes("/index.html").empty());
}

// Browsers refuse to run a module script that is served without a JavaScript type. The last case
// checks the generic type for an extension without one of its own.
TEST(AssetTable, ServesScriptsWithAScriptType) {
    EXPECT_EQ(mime_type_for("/assets/index-CSvCVSWi.js"), "text/javascript");
    EXPECT_EQ(mime_type_for("/index.html"), "text/html");
    EXPECT_EQ(mime_type_for("/assets/index-B7sN49b7.css"), "text/css");
    EXPECT_EQ(mime_type_for("/favicon.ico"), "image/x-icon");
    EXPECT_EQ(mime_type_for("/data.bin"), "application/octet-stream");
}

} // namespace
} // namespace brinvex_configurator::platform
