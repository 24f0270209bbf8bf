#pragma once
// The document writer: a record written as TOML sections, in the one layout the raw configuration
// text has.
//
// A field holding a structure (a Record, or a KeyValue) becomes a table `[path]`; a field holding a
// non-empty list of structures an array of tables, one `[[path]]` section per element; every other
// field, an empty list of structures included, a line `name = value` of the table that holds it.
// A table's section is its header, then its plain values in field order, then the sections of its
// tables and arrays of tables, again in field order, each element of an array of tables followed by
// its own nested sections. Every header but the first is preceded by one empty line; every line ends
// with a line feed.

#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "brinvex/src/fields.hpp"
#include "brinvex/src/keyvalue.hpp"
#include "brinvex/src/toml/codec.hpp"
#include "brinvex/src/toml/key_codecs.hpp"

namespace brinvex::toml {

template <class T>
concept TableLike = Record<T> || std::same_as<T, KeyValue>;

template <class T>
struct ListTraits : std::false_type {};
template <class E, std::size_t N>
struct ListTraits<std::array<E, N>> : std::true_type {
    using element_type = E;
};
template <class E>
struct ListTraits<std::vector<E>> : std::true_type {
    using element_type = E;
};

template <class T>
concept TableList = ListTraits<T>::value && TableLike<typename ListTraits<T>::element_type>;

namespace detail {

inline std::string child_path(std::string_view path, std::string_view name) {
    std::string out(path);
    if (!out.empty()) {
        out.push_back('.');
    }
    out += name;
    return out;
}

inline void write_header(std::string& out, std::string_view open, std::string_view path, std::string_view close) {
    if (!out.empty()) {
        out.push_back('\n');
    }
    out += open;
    out += path;
    out += close;
    out.push_back('\n');
}

}  // namespace detail

inline void write_table(std::string& out, std::string_view, const KeyValue& value) {
    Codec<KeyValue>::write_entries(out, value);
}

// The plain values of the table at `path`, then its nested sections.
template <Record T>
void write_table(std::string& out, std::string_view path, const T& value) {
    for_each_field<T>([&](const auto& f, std::size_t) {
        using V = typename std::remove_cvref_t<decltype(f)>::value_type;
        const V& v = f.get(value);
        if constexpr (TableLike<V>) {
        } else if constexpr (TableList<V>) {
            if (v.empty()) {
                out += f.name;
                out += " = []\n";
            }
        } else {
            out += f.name;
            out += " = ";
            Codec<V>::write(out, v);
            out.push_back('\n');
        }
        return true;
    });
    for_each_field<T>([&](const auto& f, std::size_t) {
        using V = typename std::remove_cvref_t<decltype(f)>::value_type;
        const V& v = f.get(value);
        if constexpr (TableLike<V>) {
            const std::string child = detail::child_path(path, f.name);
            detail::write_header(out, "[", child, "]");
            write_table(out, child, v);
        } else if constexpr (TableList<V>) {
            const std::string child = detail::child_path(path, f.name);
            for (const auto& element : v) {
                detail::write_header(out, "[[", child, "]]");
                write_table(out, child, element);
            }
        }
        return true;
    });
}

}  // namespace brinvex::toml
