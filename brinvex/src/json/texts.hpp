#pragma once
// The texts of every reading failure, shared by the JSON reader and the raw-configuration reader.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "brinvex/src/fields.hpp"

namespace brinvex::json {

// What a reader found where it expected something else.
std::string found_integer(std::uint64_t value);  // integer `300`
std::string found_integer(std::int64_t value);   // integer `-1`
std::string found_float(double value);           // floating point `1.0`
std::string found_boolean(bool value);           // boolean `true`
std::string found_string(std::string_view value);  // string "x", the text as debug_quoted writes it

// A text in double quotes with a double quote and a backslash escaped, tab, carriage return, line feed
// and the zero character as \t, \r, \n and \0, and other control and invisible format characters as
// \u{hex}; everything else, non-ASCII characters too, unchanged.
std::string debug_quoted(std::string_view text);
inline constexpr std::string_view found_null = "null";
inline constexpr std::string_view found_sequence = "sequence";
inline constexpr std::string_view found_map = "map";

// Expectations.
std::string record_expectation(std::string_view type_name);  // struct Rgb
std::string record_length_expectation(std::string_view type_name,
                                      std::size_t field_count);  // struct Rgb with 3 elements
std::string array_expectation(ArrayWording wording, std::size_t length);  // an array of length 6
inline constexpr std::string_view fewer_elements_expectation = "fewer elements in array";

// The failure texts.
std::string missing_field(std::string_view name);    // missing field `red`
std::string duplicate_field(std::string_view name);  // duplicate field `red`
std::string invalid_length(std::size_t given, std::string_view expected);
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
// unknown variant `x`, expected one of `A`, `B`
std::string unknown_variant(std::string_view given, std::span<const std::string_view> names);
// An array holding more elements than the record or fixed array it stands for, in a JSON text.
inline constexpr std::string_view trailing_characters = "trailing characters";

// A command argument that could not be read: invalid args `KEY` for command `CMD`: TEXT
std::string invalid_argument(std::string_view key, std::string_view command, std::string_view reader_text);
// The reader text for an argument key absent from the argument object.
std::string missing_argument(std::string_view key, std::string_view command);

}  // namespace brinvex::json
