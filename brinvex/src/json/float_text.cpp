/*
 * Lays out the shortest round-trip digits of a float as plain or exponent text. The standard
 * library supplies the digits in scientific form; format splits them into a digit run and a power
 * of ten, then places the point itself according to the limits. Non-finite values, the sign and
 * zero are dealt with before that, so the digit work sees only positive finite numbers.
 */
#include "brinvex/src/json/float_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace brinvex::json {
namespace {

// Plain notation is used while 10^(plain_limit) > |value| >= 10^(-small_limit); the limits are
// narrower for single precision, whose shortest digits are fewer.
struct Limits {
    int plain_limit;
    int small_limit;
};

template <class F>
std::string format(F value, Limits limits) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    std::string out;
    // The sign bit is tested rather than value < 0, so negative zero keeps its sign and gives
    // -0.0.
    if (std::signbit(value)) {
        out.push_back('-');
        value = -value;
    }
    if (value == 0) {
        out += "0.0";
        return out;
    }
    // Scientific form of the shortest round-trip digits: d[.ddd]e±x.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const auto e = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, e)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    int exponent10 = 0;
    const auto exponent_text = text.substr(e + 1);
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    std::from_chars(exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0),
                    exponent_text.data() + exponent_text.size(), exponent10);
    const int length = static_cast<int>(digits.size());
    // For 1500 the text is 1.5e+03: digits 15, exponent10 3, kk 4 and k 2, so the first branch
    // below gives 1500.0.
    const int kk = exponent10 + 1;  // 10^(kk-1) <= value < 10^kk
    const int k = kk - length;      // value = digits * 10^k

    if (k >= 0 && kk <= limits.plain_limit) {
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= limits.plain_limit) {
        out += digits.substr(0, static_cast<std::size_t>(kk));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(kk));
    } else if (kk > -limits.small_limit && kk <= 0) {
        out += "0.";
        // 0.00015 has kk -3, so three zeros stand between the point and 15.
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else {
        out.push_back(digits.front());
        if (length > 1) {
            out.push_back('.');
            out += digits.substr(1);
        }
        out.push_back('e');
        out += std::to_string(kk - 1);
    }
    return out;
}

}  // namespace

std::string shortest_text(float value) { return format(value, Limits{13, 6}); }

std::string shortest_text(double value) { return format(value, Limits{16, 5}); }

}  // namespace brinvex::json
