/*
 * Checks the version comparison with pairs of texts, then runs the merge sort with that
 * comparison. The sort tests tag each text with its arrival number, which shows where equal
 * versions end up and whether an element was lost. Malformed texts matter to both halves: they
 * equal every text, so the comparison is no consistent order once they are mixed in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "src/utils/stable_sort.hpp"
#include "src/utils/version.hpp"

namespace brinvex_configurator::utils {
namespace {

struct CompareCase {
    const char* name;
    std::string a;
    std::string b;
    std::weak_ordering expected;
};

TEST(CompareVersion, OrdersPartByPart) {
    const auto less = std::weak_ordering::less;
    const auto equal = std::weak_ordering::equivalent;
    const auto greater = std::weak_ordering::greater;
    const CompareCase cases[] = {
        {"patch", "1.1.0", "1.1.1", less},
        {"numbers, not texts", "1.10", "1.9", greater},
        {"missing part is 0", "1.1", "1.1.0", equal},
        {"missing part is 0, other side", "1.1.0", "1.1", equal},
        {"shorter but larger", "2", "1.99.99", greater},
        {"leading zeros", "1.01", "1.1", equal},
        {"007 is 7", "007.0", "7", equal},
        {"a longer list decides on its extra part", "1.1", "1.1.0.1", less},
        {"largest 64-bit part", "18446744073709551615", "18446744073709551614", greater},
        {"identical", "3.2.1", "3.2.1", equal},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare_version(c.a, c.b), c.expected) << c.name;
    }
}

TEST(CompareVersion, ATextThatIsNoVersionEqualsEveryText) {
    // Two texts have a part above the 64-bit range, one of them by exactly one: it ends in 616
    // where the largest value ends in 615. The last text starts with a full-width digit, whose
    // bytes are not ASCII digits.
    const std::string malformed[] = {"x1.2", "", "1..2", "1.2.", ".1", "1.2\n", " 1.2", "+1", "-1", "1.2a",
                                     "1,2", "99999999999999999999", "1.18446744073709551616", "１.２"};
    for (const auto& bad : malformed) {
        for (const std::string other : {"0", "1.1.0", "99.99", ""}) {
            EXPECT_EQ(compare_version(bad, other), std::weak_ordering::equivalent) << bad << " vs " << other;
            EXPECT_EQ(compare_version(other, bad), std::weak_ordering::equivalent) << other << " vs " << bad;
        }
        EXPECT_FALSE(parse_version(bad).has_value()) << bad;
    }
    EXPECT_EQ(parse_version("0.18446744073709551615.007"),
              (std::vector<std::uint64_t>{0, 18446744073709551615ULL, 7}));
}

struct Entry {
    std::string version;
    int arrival;
};

std::vector<int> arrivals(const std::vector<Entry>& entries) {
    std::vector<int> out;
    for (const auto& e : entries) {
        out.push_back(e.arrival);
    }
    return out;
}

const auto newer_first = [](const Entry& later, const Entry& earlier) {
    return compare_version(earlier.version, later.version) == std::weak_ordering::less;
};

TEST(StableSort, NewestFirstKeepsTheOrderOfEqualVersions) {
    std::vector<Entry> entries{{"1.0.0", 0}, {"1.2", 1}, {"1.1.5", 2}, {"1.2.0", 3}, {"0.9", 4}, {"1.2", 5}};
    stable_sort(entries, newer_first);
    // Arrivals 1, 3 and 5 hold 1.2, 1.2.0 and 1.2, which are equal, so they lead in their order of
    // arrival.
    EXPECT_EQ(arrivals(entries), (std::vector<int>{1, 3, 5, 2, 0, 4}));
}

TEST(StableSort, FinishesAndLosesNothingWhateverTheComparisonSays) {
    std::mt19937 random(7);
    // Sizes 0 and 1 return before any merge. 3, 17 and 1000 are not powers of two, so some passes
    // end in a short or unpaired run.
    for (std::size_t n : {0U, 1U, 2U, 3U, 17U, 64U, 1000U}) {
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < n; ++i) {
            // Malformed texts mixed in: they compare equal to everything.
            entries.push_back({i % 3 == 0 ? "x" : std::to_string(random() % 5) + "." + std::to_string(random() % 5),
                               static_cast<int>(i)});
        }
        auto sorted = entries;
        stable_sort(sorted, newer_first);
        auto incoherent = entries;
        stable_sort(incoherent, [&](const Entry&, const Entry&) { return random() % 2 == 0; });
        for (auto* result : {&sorted, &incoherent}) {
            // Sorting the arrival numbers removes the order the sort produced, so this asks for a
            // permutation of the input and for no particular sequence.
            auto got = arrivals(*result);
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, arrivals(entries)) << n;
        }
    }
}

}  // namespace
}  // namespace brinvex_configurator::utils
