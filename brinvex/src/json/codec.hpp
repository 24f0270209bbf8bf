#pragma once
// How each value type is written as JSON and read back: the trait Codec<T>.
//
// Codec<T> has two static members:
//     static void write(std::string& out, const T& value);           // appends compact JSON
//     template <Dom J>
//     static Result<T, std::string> read(const J& value, const ReadContext& context);
// `read` takes either parsed form (Dom, below) and answers the value or the reader's failure
// text (brinvex/src/json/texts.hpp). This header gives Codec for the integers, bool, float,
// std::string, std::optional, std::array, std::vector and every Record (brinvex/src/fields.hpp).
// A type with a JSON form of its own specialises Codec in a header of its own, defining `read`
// there or in a .cpp file with explicit instantiations for both Dom types (as
// brinvex/src/json/key_codecs.cpp does for KeyCode and KeyValue); the helpers read_unsigned,
// read_signed and describe below give the integer rules and the "what was found" texts. A type
// without a Codec fails to compile where it is written or read.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "brinvex/src/fields.hpp"
#include "brinvex/src/json/texts.hpp"
#include "common/result.hpp"

namespace brinvex::json {

// The parsed JSON that the readers walk: nlohmann::json for a command argument (its objects are
// sorted maps, repeated keys already merged), nlohmann::ordered_json for a JSON text (its objects
// keep the keys in text order, repeated keys included; see parse_text).
template <class J>
concept Dom = std::same_as<J, nlohmann::json> || std::same_as<J, nlohmann::ordered_json>;

enum class Source {
    argument,  // a command argument: parsed whole, repeated keys already merged
    text,      // a JSON text such as a preset file
};

struct ReadContext {
    Source source = Source::argument;
    ArrayWording array_wording = ArrayWording::length;
};

template <class T>
struct Codec;

template <class T>
void write_value(std::string& out, const T& value) {
    Codec<T>::write(out, value);
}

template <class T, Dom J>
Result<T, std::string> read_from(const J& value, const ReadContext& context) {
    return Codec<T>::read(value, context);
}

// What the reader found, for the invalid-type and invalid-value texts: integer `5`, map, ...
template <Dom J>
std::string describe(const J& value);

// The failure for an array longer than the record or fixed array it stands for.
std::string too_many_elements(std::size_t given, const ReadContext& context);

// A JSON string with the writer's escapes.
void write_string(std::string& out, std::string_view text);

// An unsigned integer read by the integer rules: a JSON integer from 0 to `max`; `expected` names
// the width ("u8"). Also the first step of the value types held as a byte (KeyCode, codes).
template <Dom J>
Result<std::uint64_t, std::string> read_unsigned(const J& value, std::uint64_t max, std::string_view expected);
template <Dom J>
Result<std::int64_t, std::string> read_signed(const J& value, std::int64_t min, std::int64_t max,
                                              std::string_view expected);

// The float nearest to a JSON number; beyond the float range that is the largest float or an
// infinity, as the hardware rounds (a plain conversion of such a double is undefined).
float narrow_to_float(double value);

template <class T>
constexpr std::string_view integer_name() {
    constexpr bool s = std::is_signed_v<T>;
    switch (sizeof(T)) {
        case 1: return s ? "i8" : "u8";
        case 2: return s ? "i16" : "u16";
        case 4: return s ? "i32" : "u32";
        default: return s ? "i64" : "u64";
    }
}

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
struct Codec<T> {
    static void write(std::string& out, const T& value) { out += std::to_string(value); }

    template <Dom J>
    static Result<T, std::string> read(const J& value, const ReadContext&) {
        if constexpr (std::is_unsigned_v<T>) {
            return read_unsigned(value, std::numeric_limits<T>::max(), integer_name<T>()).map([](std::uint64_t v) {
                return static_cast<T>(v);
            });
        } else {
            return read_signed(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                               integer_name<T>())
                .map([](std::int64_t v) { return static_cast<T>(v); });
        }
    }
};

template <>
struct Codec<bool> {
    static void write(std::string& out, const bool& value);
    template <Dom J>
    static Result<bool, std::string> read(const J& value, const ReadContext&) {
        if (!value.is_boolean()) {
            return make_unexpected(invalid_type(describe(value), "a boolean"));
        }
        return value.template get<bool>();
    }
};

// 32-bit float: written as the shortest decimal that reads back to the same float, a value that
// is not finite as null.
template <>
struct Codec<float> {
    static void write(std::string& out, const float& value);
    template <Dom J>
    static Result<float, std::string> read(const J& value, const ReadContext&) {
        if (!value.is_number()) {
            return make_unexpected(invalid_type(describe(value), "f32"));
        }
        return narrow_to_float(value.template get<double>());
    }
};

template <>
struct Codec<std::string> {
    static void write(std::string& out, const std::string& value);
    template <Dom J>
    static Result<std::string, std::string> read(const J& value, const ReadContext&) {
        if (!value.is_string()) {
            return make_unexpected(invalid_type(describe(value), "a string"));
        }
        return value.template get<std::string>();
    }
};

// Absent is null, in writing and in reading.
template <class T>
struct Codec<std::optional<T>> {
    static void write(std::string& out, const std::optional<T>& value) {
        if (value) {
            write_value(out, *value);
        } else {
            out += "null";
        }
    }

    template <Dom J>
    static Result<std::optional<T>, std::string> read(const J& value, const ReadContext& context) {
        if (value.is_null()) {
            return std::optional<T>{};
        }
        return read_from<T>(value, context).map([](T v) { return std::optional<T>{std::move(v)}; });
    }
};

// Writes the elements of a range as one JSON array.
template <class Range>
void write_elements(std::string& out, const Range& range) {
    out.push_back('[');
    bool first = true;
    for (const auto& element : range) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        write_value(out, element);
    }
    out.push_back(']');
}

// A fixed array: exactly N elements.
template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static void write(std::string& out, const std::array<T, N>& value) { write_elements(out, value); }

    template <Dom J>
    static Result<std::array<T, N>, std::string> read(const J& value, const ReadContext& context) {
        if (!value.is_array()) {
            return make_unexpected(invalid_type(describe(value), array_expectation(context.array_wording, N)));
        }
        std::array<T, N> out{};
        for (std::size_t i = 0; i < N; ++i) {
            if (i >= value.size()) {
                return make_unexpected(invalid_length(i, array_expectation(context.array_wording, N)));
            }
            auto element = read_from<T>(value[i], context);
            if (!element) {
                return make_unexpected(std::move(element.error()));
            }
            out[i] = std::move(*element);
        }
        if (value.size() > N) {
            return make_unexpected(too_many_elements(value.size(), context));
        }
        return out;
    }
};

// A list: any number of elements.
template <class T>
struct Codec<std::vector<T>> {
    static void write(std::string& out, const std::vector<T>& value) { write_elements(out, value); }

    template <Dom J>
    static Result<std::vector<T>, std::string> read(const J& value, const ReadContext& context) {
        if (!value.is_array()) {
            return make_unexpected(invalid_type(describe(value), "a sequence"));
        }
        std::vector<T> out;
        out.reserve(value.size());
        for (const auto& item : value) {
            auto element = read_from<T>(item, context);
            if (!element) {
                return make_unexpected(std::move(element.error()));
            }
            out.push_back(std::move(*element));
        }
        return out;
    }
};

// A record: an object of its fields in declaration order; read from an object by field name or
// from an array of its field values.
template <Record T>
struct Codec<T> {
    static void write(std::string& out, const T& value) {
        out.push_back('{');
        for_each_field<T>([&](const auto& f, std::size_t index) {
            if (index != 0) {
                out.push_back(',');
            }
            write_string(out, f.name);
            out.push_back(':');
            write_value(out, f.get(value));
            return true;
        });
        out.push_back('}');
    }

    template <Dom J>
    static Result<T, std::string> read(const J& value, const ReadContext& context) {
        if (value.is_object()) {
            return read_object(value, context);
        }
        if (value.is_array()) {
            return read_array(value, context);
        }
        return make_unexpected(invalid_type(describe(value), record_expectation(T::type_name)));
    }

private:
    static constexpr std::size_t count = field_count<T>;

    template <class F>
    static ReadContext field_context(const F& f, const ReadContext& context) {
        return ReadContext{context.source, f.options.array_wording};
    }

    // Reads one field's value into `out`; false with `error` set on failure.
    template <class F, Dom J>
    static bool read_field(const F& f, const J& value, const ReadContext& context, T& out, std::string& error) {
        using V = typename F::value_type;
        auto v = read_from<V>(value, field_context(f, context));
        if (!v) {
            error = std::move(v.error());
            return false;
        }
        f.get(out) = std::move(*v);
        return true;
    }

    template <Dom J>
    static Result<T, std::string> read_object(const J& value, const ReadContext& context) {
        T out{};
        std::array<bool, count> seen{};
        std::string error;
        for (const auto& entry : value.template get_ref<const typename J::object_t&>()) {
            const auto& key = entry.first;
            const auto& item = entry.second;  // named, not a structured binding: clang 14 cannot capture those
            bool ok = true;
            visit_field_named<T>(key, [&](const auto& f, std::size_t index) {
                if (seen[index]) {
                    error = duplicate_field(f.name);
                    ok = false;
                    return;
                }
                seen[index] = true;
                ok = read_field(f, item, context, out, error);
            });
            if (!ok) {
                return make_unexpected(std::move(error));
            }
        }
        for_each_field<T>([&](const auto& f, std::size_t index) {
            if (seen[index] || is_optional_v<typename std::remove_cvref_t<decltype(f)>::value_type>) {
                return true;
            }
            error = missing_field(f.name);
            return false;
        });
        if (!error.empty()) {
            return make_unexpected(std::move(error));
        }
        return out;
    }

    template <Dom J>
    static Result<T, std::string> read_array(const J& value, const ReadContext& context) {
        T out{};
        std::string error;
        const bool complete = for_each_field<T>([&](const auto& f, std::size_t index) {
            if (index >= value.size()) {
                error = invalid_length(index, record_length_expectation(T::type_name, count));
                return false;
            }
            return read_field(f, value[index], context, out, error);
        });
        if (!complete) {
            return make_unexpected(std::move(error));
        }
        if (value.size() > count) {
            return make_unexpected(too_many_elements(value.size(), context));
        }
        return out;
    }
};

}  // namespace brinvex::json
