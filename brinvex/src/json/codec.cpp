/*
 * Does the value-level work of the JSON codecs: failure texts, string escaping, integer range
 * checks and narrowing to float. The integer codecs pass read_unsigned or read_signed the limits
 * of their own type and cast the wide result back, which is lossless because the range was checked
 * here. Failures come back as finished text in the Result, while the write functions append to the
 * caller's string. No state is kept between calls.
 */
#include "brinvex/src/json/codec.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "brinvex/src/json/float_text.hpp"

namespace brinvex::json {

template <Dom J>
std::string describe(const J& value) {
    switch (value.type()) {
        case nlohmann::detail::value_t::boolean: return found_boolean(value.template get<bool>());
        case nlohmann::detail::value_t::number_unsigned: return found_integer(value.template get<std::uint64_t>());
        case nlohmann::detail::value_t::number_integer: return found_integer(value.template get<std::int64_t>());
        case nlohmann::detail::value_t::number_float: return found_float(value.template get<double>());
        case nlohmann::detail::value_t::string: return found_string(value.template get_ref<const std::string&>());
        case nlohmann::detail::value_t::array: return std::string(found_sequence);
        case nlohmann::detail::value_t::object: return std::string(found_map);
        case nlohmann::detail::value_t::binary: return "byte array";
        case nlohmann::detail::value_t::null:
        case nlohmann::detail::value_t::discarded: break;
    }
    return std::string(found_null);
}

// A text source gets one fixed message and the count goes unused; an argument reports the full
// size, so 5 elements for an array of 3 are reported as 5, not 4.
std::string too_many_elements(std::size_t given, const ReadContext& context) {
    if (context.source == Source::text) {
        return std::string(trailing_characters);
    }
    return invalid_length(given, fewer_elements_expectation);
}

void write_string(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

template <Dom J>
Result<std::uint64_t, std::string> read_unsigned(const J& value, std::uint64_t max, std::string_view expected) {
    // Must be tested first, since is_number_integer is also true for unsigned values and a number
    // above the int64 range would then be read as negative.
    if (value.is_number_unsigned()) {
        const auto v = value.template get<std::uint64_t>();
        if (v > max) {
            return make_unexpected(invalid_value(found_integer(v), expected));
        }
        return v;
    }
    if (value.is_number_integer()) {
        const auto v = value.template get<std::int64_t>();
        // The sign is tested before the cast, because -1 would turn into the largest uint64 and
        // pass a u64 limit.
        if (v < 0 || static_cast<std::uint64_t>(v) > max) {
            return make_unexpected(invalid_value(found_integer(v), expected));
        }
        return static_cast<std::uint64_t>(v);
    }
    // Floats end here too, so 5.0 is an invalid type although whole, whereas 300 for a u8 is an
    // invalid value.
    return make_unexpected(invalid_type(describe(value), expected));
}

template <Dom J>
Result<std::int64_t, std::string> read_signed(const J& value, std::int64_t min, std::int64_t max,
                                              std::string_view expected) {
    if (value.is_number_unsigned()) {
        const auto v = value.template get<std::uint64_t>();
        // Relies on `max` not being negative; a value that passes also fits int64, which makes the
        // cast below exact.
        if (v > static_cast<std::uint64_t>(max)) {
            return make_unexpected(invalid_value(found_integer(v), expected));
        }
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.template get<std::int64_t>();
        if (v < min || v > max) {
            return make_unexpected(invalid_value(found_integer(v), expected));
        }
        return v;
    }
    return make_unexpected(invalid_type(describe(value), expected));
}

float narrow_to_float(double value) {
    constexpr float max = std::numeric_limits<float>::max();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Half a unit above the largest float: from here on the nearest float is infinity.
    constexpr double overflow = 0x1.ffffffp127;
    if (std::abs(value) >= overflow) {
        return std::signbit(value) ? -infinity : infinity;
    }
    // Values between the largest float and the overflow point round back to the largest:
    // 3.4028235e38 lands here, 1e39 has already become infinity. NaN fails both comparisons and
    // reaches the plain cast.
    if (std::abs(value) > max) {
        return std::signbit(value) ? -max : max;
    }
    return static_cast<float>(value);
}

void Codec<bool>::write(std::string& out, const bool& value) { out += value ? "true" : "false"; }


void Codec<float>::write(std::string& out, const float& value) {
    // JSON has no infinity or NaN. The null does not read back as a float, only as an absent
    // optional.
    out += std::isfinite(value) ? shortest_text(value) : "null";
}


void Codec<std::string>::write(std::string& out, const std::string& value) { write_string(out, value); }


// The template bodies live in this file, so each Dom type needs its instantiations here or its
// callers fail to link.
template std::string describe(const nlohmann::json&);
template std::string describe(const nlohmann::ordered_json&);
template Result<std::uint64_t, std::string> read_unsigned(const nlohmann::json&, std::uint64_t, std::string_view);
template Result<std::uint64_t, std::string> read_unsigned(const nlohmann::ordered_json&, std::uint64_t,
                                                          std::string_view);
template Result<std::int64_t, std::string> read_signed(const nlohmann::json&, std::int64_t, std::int64_t,
                                                       std::string_view);
template Result<std::int64_t, std::string> read_signed(const nlohmann::ordered_json&, std::int64_t, std::int64_t,
                                                       std::string_view);

}  // namespace brinvex::json
