/*
 * Checks the conversion between wide strings and UTF-8 in both directions from one table of pairs,
 * then the inputs that give no text at all.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/cmd/wide_text.hpp"

namespace brinvex_configurator::cmd {
namespace {

TEST(WideText, LibraryStringsBecomeUtf8AndBack) {
    struct Case {
        const char* name;
        std::wstring wide;
        const char* utf8;
    };
    // The rows cover encoded lengths from one to four bytes, and the last one sits on the upper
    // bound, 0x10FFFF, which still converts.
    const std::vector<Case> cases = {
        {"empty", L"", ""},
        {"ascii", L"HSFB010001", "HSFB010001"},
        {"two bytes", L"\u00e9t\u00e9", "\xC3\xA9t\xC3\xA9"},
        {"three bytes", L"\u8bbe\u5907", "\xE8\xAE\xBE\xE5\xA4\x87"},
        {"four bytes", L"\U0001F600", "\xF0\x9F\x98\x80"},
        {"highest scalar", L"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_from_wide(c.wide.c_str()), std::optional<std::string>(c.utf8)) << c.name;
        EXPECT_EQ(wide_from_utf8(c.utf8), c.wide) << c.name;
    }
}

TEST(WideText, NoTextForANullPointerOrANonCharacter) {
    EXPECT_EQ(utf8_from_wide(nullptr), std::nullopt);
    // The valid letter in front shows that text converted before the bad character is dropped, not
    // returned as a partial result.
    const wchar_t surrogate[] = {L'a', static_cast<wchar_t>(0xD800), L'\0'};
    EXPECT_EQ(utf8_from_wide(surrogate), std::nullopt);
    // One past the highest scalar in the table above.
    const wchar_t beyond[] = {static_cast<wchar_t>(0x110000), L'\0'};
    EXPECT_EQ(utf8_from_wide(beyond), std::nullopt);
}

}  // namespace
}  // namespace brinvex_configurator::cmd
