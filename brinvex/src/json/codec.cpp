#include "brinvex/src/json/codec.hpp"

#include <cmath>

#include <fmt/format.h>

#include "brinvex/src/json/float_text.hpp"

namespace brinvex::json {

std::string describe(const Value& value) {
    switch (value.type()) {
        case Value::value_t::boolean: return found_boolean(value.get<bool>());
        case Value::value_t::number_unsigned: return found_integer(value.get<std::uint64_t>());
        case Value::value_t::number_integer: return found_integer(value.get<std::int64_t>());
        case Value::value_t::number_float: return found_float(value.get<double>());
        case Value::value_t::string: return found_string(value.get_ref<const std::string&>());
        case Value::value_t::array: return std::string(found_sequence);
        case Value::value_t::object: return std::string(found_map);
        case Value::value_t::binary: return "byte array";
        case Value::value_t::null:
        case Value::value_t::discarded: break;
    }
    return std::string(found_null);
}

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

Result<std::uint64_t, std::string> read_unsigned(const Value& value, std::uint64_t max, std::string_view expected) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > max) {
            return make_unexpected(invalid_value(found_integer(v), expected));
        }
        return v;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < 0 || static_cast<std::uint64_t>(v) > max) {
            return make_unexpected(invalid_value(found_integer(v), expected));
        }
        return static_cast<std::uint64_t>(v);
    }
    return make_unexpected(invalid_type(describe(value), expected));
}

Result<std::int64_t, std::string> read_signed(const Value& value, std::int64_t min, std::int64_t max,
                                              std::string_view expected) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(max)) {
            return make_unexpected(invalid_value(found_integer(v), expected));
        }
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < min || v > max) {
            return make_unexpected(invalid_value(found_integer(v), expected));
        }
        return v;
    }
    return make_unexpected(invalid_type(describe(value), expected));
}

void Codec<bool>::write(std::string& out, const bool& value) { out += value ? "true" : "false"; }

Result<bool, std::string> Codec<bool>::read(const Value& value, const ReadContext&) {
    if (!value.is_boolean()) {
        return make_unexpected(invalid_type(describe(value), "a boolean"));
    }
    return value.get<bool>();
}

void Codec<float>::write(std::string& out, const float& value) {
    out += std::isfinite(value) ? shortest_text(value) : "null";
}

Result<float, std::string> Codec<float>::read(const Value& value, const ReadContext&) {
    if (!value.is_number()) {
        return make_unexpected(invalid_type(describe(value), "f32"));
    }
    return static_cast<float>(value.get<double>());
}

void Codec<std::string>::write(std::string& out, const std::string& value) { write_string(out, value); }

Result<std::string, std::string> Codec<std::string>::read(const Value& value, const ReadContext&) {
    if (!value.is_string()) {
        return make_unexpected(invalid_type(describe(value), "a string"));
    }
    return value.get<std::string>();
}

}  // namespace brinvex::json
