#pragma once
// How each value type is written into the raw configuration text and read back: the trait Codec<T>.
//
// Codec<T> has two static members:
//     static void write(std::string& out, const T& value);   // appends the value in its inline form
//     static Read<T> read(const Node& value);                 // the value, or why it does not fit
// This header gives Codec for the unsigned integers, bool, std::array (a fixed list), std::vector (a
// list) and the reading of every Record (brinvex/src/fields.hpp), which the document writer
// (brinvex/src/toml/sections.hpp) writes as tables rather than inline. KeyCode and KeyValue have
// theirs in brinvex/src/toml/key_codecs.hpp, the pads' lighting modes in
// brinvex/src/pad/lighting_mode_toml.hpp.
//
// Reading is strict in content and loose in form: every field of a structure is required, a key
// that names no field is passed over, a structure may be a table or an array of its field values,
// and a fixed list is an array of at least its length whose further elements are not read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "brinvex/src/fields.hpp"
#include "brinvex/src/toml/document.hpp"
#include "common/result.hpp"

namespace brinvex::toml {

// Why a text does not read, and where: "key.keys[1].dead_zone: expected ...".
struct Rejection {
    std::string path;
    std::string message;

    // The same rejection seen from the structure that holds the field or element.
    Rejection within(std::string_view field) &&;
    Rejection within(std::size_t index) &&;
    std::string text() const;
};

template <class T>
using Read = Result<T, Rejection>;

inline unexpected<Rejection> reject(std::string message) { return make_unexpected(Rejection{{}, std::move(message)}); }

// "expected an integer from 0 to 255, found a string"
std::string expected_found(std::string_view expected, const Node& found);

template <class T>
struct Codec;

// An integer from 0 to `max`. Also the first step of the values held as a byte (key codes, modes).
Read<std::uint64_t> read_unsigned(const Node& value, std::uint64_t max);

template <class T>
    requires(std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
struct Codec<T> {
    static void write(std::string& out, const T& value) { out += std::to_string(value); }
    static Read<T> read(const Node& value) {
        return read_unsigned(value, std::numeric_limits<T>::max()).map([](std::uint64_t v) {
            return static_cast<T>(v);
        });
    }
};

template <>
struct Codec<bool> {
    static void write(std::string& out, const bool& value) { out += value ? "true" : "false"; }
    static Read<bool> read(const Node& value);
};

// The inline array: [1, 2, 3].
template <class Range>
void write_elements(std::string& out, const Range& range) {
    out.push_back('[');
    bool first = true;
    for (const auto& element : range) {
        if (!first) {
            out += ", ";
        }
        first = false;
        Codec<std::remove_cvref_t<decltype(element)>>::write(out, element);
    }
    out.push_back(']');
}

// An array, or the rejection naming what stood there instead.
Read<std::size_t> array_size(const Node& value);

// A fixed list of N: an array of at least N elements, the first N read, the others not looked at.
template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static void write(std::string& out, const std::array<T, N>& value) { write_elements(out, value); }
    static Read<std::array<T, N>> read(const Node& value) {
        auto size = array_size(value);
        if (!size) {
            return make_unexpected(std::move(size.error()));
        }
        if (*size < N) {
            return reject("expected at least " + std::to_string(N) + " elements, found " + std::to_string(*size));
        }
        std::array<T, N> out{};
        for (std::size_t i = 0; i < N; ++i) {
            auto element = Codec<T>::read(value.element(i));
            if (!element) {
                return make_unexpected(std::move(element.error()).within(i));
            }
            out[i] = std::move(*element);
        }
        return out;
    }
};

// A list: an array of any length, every element read.
template <class T>
struct Codec<std::vector<T>> {
    static void write(std::string& out, const std::vector<T>& value) { write_elements(out, value); }
    static Read<std::vector<T>> read(const Node& value) {
        auto size = array_size(value);
        if (!size) {
            return make_unexpected(std::move(size.error()));
        }
        std::vector<T> out;
        out.reserve(*size);
        for (std::size_t i = 0; i < *size; ++i) {
            auto element = Codec<T>::read(value.element(i));
            if (!element) {
                return make_unexpected(std::move(element.error()).within(i));
            }
            out.push_back(std::move(*element));
        }
        return out;
    }
};

// A structure: a table of its fields by name, or an array of its field values in declaration order
// (at least one per field, further elements not looked at). Any other value, a date or time
// included, does not fit.
template <Record T>
struct Codec<T> {
    static Read<T> read(const Node& value) {
        switch (value.kind()) {
            case NodeKind::table: return read_table(value);
            case NodeKind::array: return read_array(value);
            default: return reject(expected_found("a table or an array", value));
        }
    }

private:
    static constexpr std::size_t count = field_count<T>;

    template <class F>
    static bool read_field(const F& f, const Node& value, T& out, Rejection& rejection) {
        using V = typename F::value_type;
        auto v = Codec<V>::read(value);
        if (!v) {
            rejection = std::move(v.error());
            return false;
        }
        f.get(out) = std::move(*v);
        return true;
    }

    static Read<T> read_table(const Node& table) {
        T out{};
        Rejection rejection;
        const bool complete = for_each_field<T>([&](const auto& f, std::size_t) {
            const auto entry = table.find(f.name);
            if (!entry) {
                rejection = Rejection{{}, "missing field `" + std::string(f.name) + "`"};
                return false;
            }
            if (!read_field(f, *entry, out, rejection)) {
                rejection = std::move(rejection).within(f.name);
                return false;
            }
            return true;
        });
        if (!complete) {
            return make_unexpected(std::move(rejection));
        }
        return out;
    }

    static Read<T> read_array(const Node& array) {
        if (array.size() < count) {
            return reject("expected at least " + std::to_string(count) + " elements for the fields of " +
                          std::string(T::type_name) + ", found " + std::to_string(array.size()));
        }
        T out{};
        Rejection rejection;
        const bool complete = for_each_field<T>([&](const auto& f, std::size_t index) {
            if (!read_field(f, array.element(index), out, rejection)) {
                rejection = std::move(rejection).within(index);
                return false;
            }
            return true;
        });
        if (!complete) {
            return make_unexpected(std::move(rejection));
        }
        return out;
    }
};

}  // namespace brinvex::toml
