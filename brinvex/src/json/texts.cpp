#include "brinvex/src/json/texts.hpp"

#include <fmt/format.h>

#include "brinvex/src/json/float_text.hpp"

namespace brinvex::json {

std::string found_integer(std::uint64_t value) { return fmt::format("integer `{}`", value); }

std::string found_integer(std::int64_t value) { return fmt::format("integer `{}`", value); }

std::string found_float(double value) { return fmt::format("floating point `{}`", shortest_text(value)); }

std::string found_boolean(bool value) { return fmt::format("boolean `{}`", value); }

std::string found_string(std::string_view value) {
    std::string out = "string \"";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\0': out += "\\0"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out += fmt::format("\\u{{{:x}}}", byte);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
    return out;
}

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
