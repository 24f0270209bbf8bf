/*
 * Checks how release records are read from JSON, written back and shown as debug text, and how a
 * whole manifest body is accepted or refused. Single values go through read_arg and are compared
 * with kRelease or with the reader's exact error text. Whole bodies go through read_manifest,
 * which gives one common text for the refusals checked here. The expected strings are exact, so a
 * change to a key, the order of fields or a message shows up as a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "brinvex/src/json/json.hpp"
#include "src/main/version_manifest.hpp"

namespace brinvex_configurator::main {
namespace {

using nlohmann::json;

// The platforms are in the order macOS, Linux, Windows, so only Windows is set. The object, array
// and mixed forms below must all read as this value.
const Version kRelease{"1.2.0", {"notes", "2024-05-01", {std::nullopt, std::nullopt, VersionPlatform{"h", "u"}}}};

// Reads a command argument as the dispatcher does; the reader's text on failure.
brinvex::Result<Version, std::string> read_arg(const json& value) { return brinvex::json::read_value<Version>(value); }

// Unknown keys such as extra and size are skipped at any level. In the object form a platform may
// be left out or be null with the same result; in the array form each of the three places must be
// filled, with null where there is none.
TEST(VersionRecords, ReadFromObjectsAndArraysInAnyMix) {
    const json object = json::parse(R"({"version": "1.2.0", "extra": {"deep": [1, {}]},
        "infomation": {"notes": "notes", "date": "2024-05-01",
                       "platforms": {"macos-app": null, "windows-x86_64": {"hash": "h", "url": "u", "size": 3}}}})");
    const json arrays = json::parse(R"(["1.2.0", ["notes", "2024-05-01", [null, null, ["h", "u"]]]])");
    const json mixed = json::parse(R"({"version": "1.2.0", "infomation": ["notes", "2024-05-01",
        {"windows-x86_64": ["h", "u"]}]})");
    for (const auto& form : {object, arrays, mixed}) {
        const auto read = read_arg(form);
        ASSERT_TRUE(read.has_value()) << form << ": " << read.error();
        EXPECT_EQ(*read, kRelease) << form;
    }
    const auto none = read_arg(json::parse(R"(["0.1", ["", "", [null, null, null]]])"));
    ASSERT_TRUE(none.has_value());
    // Three nulls must equal a default record, so an absent platform has just one representation.
    EXPECT_EQ(none->infomation.platforms, VersionPlatforms{});
}

TEST(VersionRecords, AreWrittenAsObjectsWithEveryKey) {
    // A platform that is not there is written as null and its key is kept, so a reader finds the
    // same keys in every release.
    EXPECT_EQ(brinvex::json::write(std::vector<Version>{kRelease}),
              R"([{"version":"1.2.0","infomation":{"notes":"notes","date":"2024-05-01","platforms":)"
              R"({"macos-app":null,"linux-appimage":null,"windows-x86_64":{"hash":"h","url":"u"}}}}])");
    const auto empty = read_arg(json::parse(R"({"version":"1","infomation":{"notes":"","date":"","platforms":{}}})"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_THAT(brinvex::json::write(*empty),
                ::testing::HasSubstr(R"("platforms":{"macos-app":null,"linux-appimage":null,"windows-x86_64":null})"));
}

TEST(VersionRecords, RefuseWhatBreaksTheReadingRulesWithTheReadersTexts) {
    struct Case {
        const char* name;
        const char* value;
        const char* error;
    };
    // Arrays are read from left to right, so [5] fails on the type of its first element before the
    // missing second one is noticed. A short array reports how many elements it has: two platforms
    // give length 2 where 3 are expected. With several keys missing, the first in field order is
    // named, which is hash before url.
    const Case cases[] = {
        {"one element", R"(["1.0"])", "invalid length 1, expected struct Version with 2 elements"},
        {"no element", "[]", "invalid length 0, expected struct Version with 2 elements"},
        {"surplus", R"(["1.0", ["n", "d", [null, null, null]], 7])", "invalid length 3, expected fewer elements in array"},
        {"wrong type before a missing element", "[5]", "invalid type: integer `5`, expected a string"},
        {"platforms left out", R"(["1", ["n", "d", [null, null]]])",
         "invalid length 2, expected struct VersionPlatforms with 3 elements"},
        {"short info", R"(["1", ["n"]])", "invalid length 1, expected struct VersionInfo with 3 elements"},
        {"short platform", R"(["1", ["n", "d", [["h"], null, null]]])",
         "invalid length 1, expected struct VersionPlatform with 2 elements"},
        {"platform not a string", R"(["1", ["n", "d", [["h", 1], null, null]]])",
         "invalid type: integer `1`, expected a string"},
        {"platform true", R"(["1", ["n", "d", [true, null, null]]])",
         "invalid type: boolean `true`, expected struct VersionPlatform"},
        {"missing hash and url", R"({"version":"1","infomation":{"notes":"","date":"","platforms":{"linux-appimage":{}}}})",
         "missing field `hash`"},
        {"missing infomation", R"({"version": "1"})", "missing field `infomation`"},
        {"misspelt key is unknown", R"({"version": "1", "information": {}})", "missing field `infomation`"},
        {"null text", R"({"version": null, "infomation": ["n", "d", {}]})", "invalid type: null, expected a string"},
        {"a number", "1.5", "invalid type: floating point `1.5`, expected struct Version"},
        {"a text", R"("1.2")", R"(invalid type: string "1.2", expected struct Version)"},
    };
    for (const auto& c : cases) {
        const auto read = read_arg(json::parse(c.value));
        ASSERT_FALSE(read.has_value()) << c.name;
        EXPECT_EQ(read.error(), c.error) << c.name;
    }
    // A single release where the list belongs is refused for being a map, before its missing
    // infomation matters.
    const auto list = brinvex::json::read_value<std::vector<Version>>(json::parse(R"({"version": "1"})"));
    ASSERT_FALSE(list.has_value());
    EXPECT_EQ(list.error(), "invalid type: map, expected a sequence");
}

TEST(Manifest, IsOneArrayOfReleasesInEitherForm) {
    const std::string release = R"({"version":"1.2.0","infomation":{"notes":"notes","date":"2024-05-01",)"
                                R"("platforms":{"windows-x86_64":{"hash":"h","url":"u"}}}})";
    struct Case {
        const char* name;
        std::string body;
        // The releases expected in the order of the body, or none when the body must be refused.
        std::optional<std::vector<Version>> read;
    };
    // Spaces, tabs and line ends around the array are allowed, but any other text is not, and
    // neither is a byte-order mark. One bad release refuses the whole body. A repeated key is an
    // error and does not let the last value win.
    const std::vector<Case> cases = {
        {"empty", "[]", std::vector<Version>{}},
        {"blanks around", " \t\r\n[" + release + "]\n", std::vector<Version>{kRelease}},
        {"array form", R"([["1.2.0", ["notes", "2024-05-01", [null, null, ["h", "u"]]]]])", std::vector<Version>{kRelease}},
        {"server order kept", "[" + release + R"(, ["0.1", ["", "", [null, null, null]]]])",
         std::vector<Version>{kRelease, Version{"0.1", {}}}},
        {"text after the array", "[]x", std::nullopt},
        {"second array", "[][]", std::nullopt},
        {"an object", R"({"version": []})", std::nullopt},
        {"an HTML page", "<html><body>Not Found</body></html>", std::nullopt},
        {"key twice", R"([{"version":"1","version":"2","infomation":["n","d",{}]}])", std::nullopt},
        {"no infomation", R"([{"version":"1"}])", std::nullopt},
        {"array too long", R"([["1", ["n", "d", [null, null, null]], 1]])", std::nullopt},
        {"empty body", "", std::nullopt},
        {"byte-order mark", "\xEF\xBB\xBF[]", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = read_manifest(c.body);
        if (c.read) {
            // Stops the test here, since the next line would otherwise take the value of a failed
            // result.
            ASSERT_TRUE(read.has_value()) << c.name << ": " << read.error();
            EXPECT_EQ(*read, *c.read) << c.name;
        } else {
            ASSERT_FALSE(read.has_value()) << c.name;
            EXPECT_EQ(read.error(), "error decoding response body") << c.name;
        }
    }
}

TEST(Manifest, NestedDeeplyIsRefusedWithoutCrashing) {
    // The JSON is well formed and the brackets belong to an unknown key, so the depth of 200,000
    // is the only reason to refuse it. Handling each level with a nested call could use up the
    // stack and end the process.
    const std::string deep = "[{\"version\":\"1\",\"x\":" + std::string(200000, '[') + std::string(200000, ']') + "}]";
    EXPECT_FALSE(read_manifest(deep).has_value());
}

TEST(VersionDebugText, ShowsFieldNamesNestedAndEscaped) {
    Version v = kRelease;
    v.infomation.notes = "line\nbreak \"q\" \\ tab\t nul\x01 \xE4\xB8\xAD";
    // An empty hash does not make the platform absent: it still shows as Some, while Linux, which
    // is not set, shows as None.
    v.infomation.platforms.macos = VersionPlatform{"", "x"};
    // The text uses the names of the fields, such as macos, and not the JSON keys, such as
    // macos-app. The raw string is compared to the last blank, so its indentation of four spaces a
    // level must not be reformatted.
    EXPECT_EQ(debug_text(v), R"(Version {
    version: "1.2.0",
    infomation: VersionInfo {
        notes: "line\nbreak \"q\" \\ tab\t nul\u{1} 中",
        date: "2024-05-01",
        platforms: VersionPlatforms {
            macos: Some(
                VersionPlatform {
                    hash: "",
                    url: "x",
                },
            ),
            linux: None,
            windows: Some(
                VersionPlatform {
                    hash: "h",
                    url: "u",
                },
            ),
        },
    },
})");
}

}  // namespace
}  // namespace brinvex_configurator::main
