/*
 * Builds the wording of reading failures from small parts. The found functions name what was met,
 * the expectation functions name what was wanted, and invalid_type, invalid_value and
 * invalid_length join two such parts into one text. A found string goes through debug_quoted,
 * which walks it one UTF-8 sequence at a time and escapes whatever would change how the message
 * reads. Nothing is shared between calls; each returns a new string.
 */
#include "brinvex/src/json/texts.hpp"

#include <utility>

#include <fmt/format.h>

#include "brinvex/src/json/float_text.hpp"

namespace brinvex::json {

std::string found_integer(std::uint64_t value) { return fmt::format("integer `{}`", value); }

std::string found_integer(std::int64_t value) { return fmt::format("integer `{}`", value); }

// shortest_text leaves a point or an exponent in every finite value, so 1.0 shows as `1.0` and
// cannot be mistaken for an integer.
std::string found_float(double value) { return fmt::format("floating point `{}`", shortest_text(value)); }

std::string found_boolean(bool value) { return fmt::format("boolean `{}`", value); }

namespace {

// The code point of the UTF-8 sequence at text[i] and its length; a byte that starts no valid sequence
// stands for itself.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // Continuation bytes (0x80 to 0xBF), 0xC0, 0xC1 and anything above 0xF4 cannot start a
    // sequence; they get length 0 and are returned as single bytes below.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4                 ? 4
                                                                              : 0;
    // The second test also catches a sequence cut off by the end of the text, which keeps the
    // reads at i + k within the view.
    if (length <= 1 || i + length > text.size()) {
        return {lead, 1};
    }
    // The mask strips the length marker from the lead byte. For E2 80 8B the length is 3 and the
    // mask 0x0F, leaving 2; the loop then makes 0x80 and finally 0x200B.
    char32_t c = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is consumed here, so the byte that broke the sequence is decoded
            // afresh: after C3 41, the 41 still comes out as A.
            return {lead, 1};
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    return {c, length};
}

// Characters that would change how the text reads: controls, and invisible format characters.
bool shown_as_code(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

}  // namespace

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    // The header has no step because i advances by the decoded length, which is at least 1, so the
    // loop always ends.
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = decode_at(text, i);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\0': out += "\\0"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (shown_as_code(c)) {
                    // Doubled braces are literal in a format string and the inner pair is the
                    // field, so code point 0x1B is written as 1b in braces.
                    out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
                } else {
                    // The source bytes are copied as they stand, so the code point never has to be
                    // encoded again.
                    out.append(text.substr(i, length));
                }
        }
        i += length;
    }
    out.push_back('"');
    return out;
}

std::string found_string(std::string_view value) { return "string " + debug_quoted(value); }

std::string record_expectation(std::string_view type_name) { return fmt::format("struct {}", type_name); }

std::string record_length_expectation(std::string_view type_name, std::size_t field_count) {
    return fmt::format("struct {} with {} element{}", type_name, field_count, field_count == 1 ? "" : "s");
}

std::string array_expectation(ArrayWording wording, std::size_t length) {
    return fmt::format("an array of {} {}", wording == ArrayWording::size ? "size" : "length", length);
}

std::string missing_field(std::string_view name) { return fmt::format("missing field `{}`", name); }

std::string duplicate_field(std::string_view name) { return fmt::format("duplicate field `{}`", name); }

std::string invalid_length(std::size_t given, std::string_view expected) {
    return fmt::format("invalid length {}, expected {}", given, expected);
}

std::string invalid_type(std::string_view found, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
    return fmt::format("invalid value: {}, expected {}", found, expected);
}

std::string unknown_variant(std::string_view given, std::span<const std::string_view> names) {
    std::string out = fmt::format("unknown variant `{}`, expected ", given);
    // Without names the text ends early, as in: unknown variant `x`, expected no variants.
    if (names.empty()) {
        out += "no variants";
        return out;
    }
    out += "one of ";
    bool first = true;
    for (const auto name : names) {
        if (!first) {
            out += ", ";
        }
        first = false;
        out += fmt::format("`{}`", name);
    }
    return out;
}

std::string invalid_argument(std::string_view key, std::string_view command, std::string_view reader_text) {
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reader_text);
}

std::string missing_argument(std::string_view key, std::string_view command) {
    return fmt::format("command {} missing required key {}", command, key);
}

}  // namespace brinvex::json
