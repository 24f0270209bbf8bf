#pragma once
// The debug text of a device record, written to the log before a configuration write:
//     KeyRTConfig { PressPercentage: 10, ReleasePercentage: 10, DeadZone: 20, KeyData: [29, 0, 0, 0, 0, 0] }
// A record lists the names of its fields in `debug_names`, in the order of its `cbor_fields`.

#include <array>
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "brinvex/src/cbor/record.hpp"

namespace brinvex::pad {

template <class T>
concept DebugRecord = cbor::Record<T> && requires {
    T::debug_names;
    requires std::tuple_size_v<std::remove_cvref_t<decltype(T::debug_names)>> ==
                 std::tuple_size_v<std::remove_cvref_t<decltype(T::cbor_fields)>>;
};

template <class T>
void append_debug(std::string& out, const T& value);

namespace detail {

template <class T>
struct IsStdArray : std::false_type {};
template <class E, std::size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};

template <DebugRecord T, std::size_t... I>
void append_fields(std::string& out, const T& record, std::index_sequence<I...>) {
    ((out += (I == 0 ? "" : ", "), out += T::debug_names[I], out += ": ",
      append_debug(out, record.*(std::get<I>(T::cbor_fields).member))),
     ...);
}

}  // namespace detail

template <class T>
void append_debug(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        out += std::to_string(value);
    } else if constexpr (detail::IsStdArray<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i != 0) out += ", ";
            append_debug(out, value[i]);
        }
        out += ']';
    } else {
        static_assert(DebugRecord<T>, "no debug text for this field type");
        out += T::cbor_name;
        out += " { ";
        detail::append_fields(out, value, std::make_index_sequence<T::debug_names.size()>{});
        out += " }";
    }
}

template <class T>
std::string debug_text(const T& value) {
    std::string out;
    append_debug(out, value);
    return out;
}

}  // namespace brinvex::pad
