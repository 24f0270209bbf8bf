/*
 * Checks nesting_level, which measures how deeply a TOML text nests, and Document, which refuses a
 * text beyond 64 levels. The measure is taken from the text itself, so many cases make sure that
 * brackets, dots and quotes inside strings, quoted keys and comments do not count. The last test
 * covers other parser faults and typed access to the nodes.
 */
#include "brinvex/src/toml/nesting.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "brinvex/src/toml/document.hpp"

namespace brinvex::toml {
namespace {

// The largest possible bound lets the scan run to the end of the text, so a case sees the true
// level and not a count cut short.
std::size_t level(const std::string& text) { return nesting_level(text, std::numeric_limits<std::size_t>::max()); }

TEST(TomlNesting, LevelsOfTablesAndArrays) {
    struct Case {
        const char* name;
        std::string text;
        // The deepest point reached anywhere, not a sum: with [1] and [[2]] inside one outer
        // array, the outer bracket and the two around 2 give 3.
        std::size_t level;
    };
    // A header of n parts counts 2n - 1 levels, or 2n in double brackets, because an earlier part
    // may be an array of tables and so stand for an array and a table: [a.b] gives 3 and [[a.b]]
    // gives 4. A dotted key adds one level for each dot, so b.c.d below [a] gives 1 + 2 = 3. A
    // literal closed by four quotes ends in a quote of its own; a scan that stopped after three
    // would take the fourth for the start of a new string.
    for (const auto& c : {
             Case{"empty", "", 0},
             Case{"a plain value", "a = 1\n", 0},
             Case{"a header", "[a]\nb = 1\n", 1},
             Case{"a dotted header", "[a.b]\n", 3},
             Case{"an array of tables", "[[a]]\n", 2},
             Case{"a dotted array of tables", "[[a.b]]\n", 4},
             Case{"a header through an array of tables", "[[a]]\n[a.b.c]\nq = 1\n", 5},
             Case{"dotted keys below a header", "[a]\nb.c.d = 1\n", 3},
             Case{"nested arrays", "a = [1, [2, [3]]]\n", 3},
             Case{"an array over lines with a comment", "a = [\n  [1],\n  # ]] [[[[\n  [[2]],\n]\n", 3},
             Case{"inline tables and dotted keys", "a = [{ b.c = [1] }]\n", 4},
             Case{"after a comma in an inline table", "a = { b = 1, c.d = { e = [] } }\n", 4},
             Case{"brackets in a basic string", "a = \"[[[[\"\n", 0},
             Case{"an escaped quote", "a = \"\\\"[[[[\"\n", 0},
             Case{"brackets in a literal string", "a = '[[[[\\'\n", 0},
             Case{"brackets in a multi-line string", "a = \"\"\"\n[[[\n\\\"\"\"\" \n\"\"\"\nb = 1\n", 0},
             Case{"a multi-line literal closed by four quotes", "a = '''x''''\nb = [[1]]\n", 2},
             Case{"brackets in a comment", "# [[[[\na = 1 # [[[[\n", 0},
             Case{"dots in a quoted key", "\"a.b.c\" = 1\n['x.y'.z]\n", 3},
             Case{"a comment after a header", "[a] # [[[[\n", 1},
             Case{"a header after a byte-order mark", "\xEF\xBB\xBF[a]\n", 1},
             Case{"a byte-order mark, blank lines and a comment", "\xEF\xBB\xBF\n\r\n  # x\n[a.b]\n", 3},
             Case{"a byte-order mark before a key", "\xEF\xBB\xBF" "a = [[1]]\n", 2},
             // Only the first one is passed over; the parser refuses the second.
             Case{"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF[a]\n", 0},
         }) {
        EXPECT_EQ(level(c.text), c.level) << c.name;
    }
}

TEST(TomlNesting, DeepTextsAreRefusedBeforeParsing) {
    std::string path = "a";
    for (int i = 0; i < 200000; ++i) path += ".a";
    const std::string header = "[" + path + "]\n";
    const std::string dotted_key = path + " = 1\n";
    // A recursive reader could run out of stack at such depths, so getting an error back at all is
    // part of the check.
    const std::string arrays = "a = " + std::string(200000, '[') + std::string(200000, ']') + "\n";
    std::string tables = "a = ";
    // These tables are never closed. The error is still the one about depth and not one about
    // syntax, so the level has to be checked first.
    for (int i = 0; i < 100000; ++i) tables += "{ a = ";
    // Whatever comes first: the parser passes over a byte-order mark, blank lines and comments.
    for (const std::string start : {"", "\xEF\xBB\xBF", "\n\r\n\t\n", "# [\n", "\xEF\xBB\xBF\n# x\n \n"}) {
        for (const auto& deep : {header, dotted_key, arrays, tables}) {
            const auto document = Document::parse(start + deep);
            ASSERT_FALSE(document);
            EXPECT_EQ(document.error(), "tables and arrays nested deeper than 64 levels");
        }
    }
    // A result of 65 means "more than 64" and is not the depth, which is 200000 here.
    EXPECT_EQ(nesting_level(arrays, 64), 65u) << "the scan stops past the bound";
    EXPECT_TRUE(Document::parse("a = " + std::string(64, '[') + std::string(64, ']') + "\n"));
    EXPECT_FALSE(Document::parse("a = " + std::string(65, '[') + std::string(65, ']') + "\n"));
}

TEST(TomlDocument, ParserFaults) {
    // Besides missing keys and values and repeated names, the list has broken UTF-8 (0x28 cannot
    // follow 0xC3), an integer one above the signed 64-bit maximum, and a line break inside an
    // inline table.
    for (const char* text : {"[=]\n", "[[ =]]\n", "[a.=]\n", "a = {=}\n", "a = 1\na = 2\n", "[a]\n[a]\n", "[a]\nb = 1\n[[a]]\n", "a = \"\xC3\x28\"\n", "a = \n",
                             "a = 9223372036854775808\n", "a = {b = 1,\n c = 2}\n"}) {
        EXPECT_FALSE(Document::parse(text)) << text;
    }
    // Non-ASCII letters where the parser looks for a blank.
    EXPECT_TRUE(Document::parse("a = \"\"\"\\\n   \xC3\xA9\xE3\x81\x82\"\"\"\n# \xEF\xB7\xB2\n"));
    // The same letters are refused as a bare value, in a bare key or header, and after a value. In
    // the last text the letter directly follows a backslash, where it forms no valid escape.
    for (const char* text : {"a = \xC3\xA9\n", "\xC3\xA9 = 1\n", "a = 1 \xEF\xB7\xB2\n", "[\xE3\x81\x82]\n",
                             "a = \"\"\"\\\xC3\xA9\"\"\"\n"}) {
        EXPECT_FALSE(Document::parse(text)) << text;
    }

    const auto document = Document::parse("\"t\" = \"x\"\nn = -3\nlist = [true, 1979-05-27, 1.5]\n");
    ASSERT_TRUE(document);
    const Node root = document->root();
    EXPECT_EQ(root.kind(), NodeKind::table);
    EXPECT_EQ(root.find("t")->string(), "x");
    EXPECT_EQ(root.find("n")->integer(), -3);
    // Keys are compared with their case, and a miss tests as false.
    EXPECT_FALSE(root.find("T"));
    const Node list = *root.find("list");
    // Leaves the test on a wrong size, because the lines below index up to 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.element(0).boolean());
    EXPECT_EQ(list.element(1).kind(), NodeKind::date_time);
    EXPECT_EQ(list.element(2).kind(), NodeKind::floating_point);
}

}  // namespace
}  // namespace brinvex::toml
