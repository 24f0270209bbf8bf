#pragma once
// Field tables of the configuration records.
//
// A record lists its fields once, in declaration order, and every text form (JSON, TOML) walks that
// one list:
//
//     struct Rgb {
//         std::uint8_t red = 0;
//         std::uint8_t green = 0;
//         std::uint8_t blue = 0;
//
//         static constexpr std::string_view type_name = "Rgb";
//         static constexpr auto fields = std::make_tuple(
//             brinvex::field("red", &Rgb::red),
//             brinvex::field("green", &Rgb::green),
//             brinvex::field("blue", &Rgb::blue));
//
//         bool operator==(const Rgb&) const = default;
//     };
//
// The order of the tuple is the order of writing and of the array form. The helpers below are
// format-free; a format supplies per value type how a value is written and read (for JSON the
// trait brinvex::json::Codec, brinvex/src/json/codec.hpp).

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace brinvex {

// How the reader names a fixed array it expected: "an array of length N" (the small pads' records)
// or "an array of size N" (the board family's records). The wording reaches the arrays nested in
// the field too (the v3 pad's layer is an array of arrays).
enum class ArrayWording { length, size };

struct FieldOptions {
    ArrayWording array_wording = ArrayWording::length;
};

inline constexpr FieldOptions array_size_wording{ArrayWording::size};

template <class Owner, class T>
struct Field {
    using owner_type = Owner;
    using value_type = T;

    std::string_view name;
    T Owner::*member;
    FieldOptions options;

    constexpr const T& get(const Owner& owner) const { return owner.*member; }
    constexpr T& get(Owner& owner) const { return owner.*member; }
};

template <class Owner, class T>
constexpr Field<Owner, T> field(std::string_view name, T Owner::*member, FieldOptions options = {}) {
    return Field<Owner, T>{name, member, options};
}

// A record: a type with a field table and a type name (the name the readers' texts use).
template <class T>
concept Record = requires {
    { T::type_name } -> std::convertible_to<std::string_view>;
    std::tuple_size<std::remove_cvref_t<decltype(T::fields)>>::value;
};

template <Record T>
inline constexpr std::size_t field_count = std::tuple_size_v<std::remove_cvref_t<decltype(T::fields)>>;

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
inline constexpr bool is_optional_v = is_optional<T>::value;

// Calls fn(field, index) for each field in declaration order while fn returns true; returns false
// when fn stopped the walk.
template <Record T, class Fn>
constexpr bool for_each_field(Fn&& fn) {
    return std::apply(
        [&](const auto&... fields) {
            std::size_t index = 0;
            return (fn(fields, index++) && ...);
        },
        T::fields);
}

// Calls fn(field, index) for the field whose name equals `name` exactly (byte for byte); returns
// false when no field has that name.
template <Record T, class Fn>
constexpr bool visit_field_named(std::string_view name, Fn&& fn) {
    bool found = false;
    for_each_field<T>([&](const auto& f, std::size_t index) {
        if (f.name != name) {
            return true;
        }
        found = true;
        fn(f, index);
        return false;
    });
    return found;
}

// Calls fn(field) for the field at `index`; does nothing when there is none.
template <Record T, class Fn>
constexpr void visit_field_at(std::size_t index, Fn&& fn) {
    for_each_field<T>([&](const auto& f, std::size_t i) {
        if (i != index) {
            return true;
        }
        fn(f);
        return false;
    });
}

}  // namespace brinvex
