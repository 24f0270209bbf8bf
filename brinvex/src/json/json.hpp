#pragma once
// The JSON form of the configuration types: writing, and reading from a command argument or from
// a JSON text (a preset file).
//
//     std::string text = brinvex::json::write(rgb);                  // {"red":255,"green":0,"blue":16}
//     auto a = brinvex::json::read_argument<Rgb>(args, "color", "set_color");
//     auto b = brinvex::json::read_text<DevicePreset>(file_text);
//
// Every reader answers the value or one failure text; nothing throws. The two sources differ as
// the command framework and a JSON text differ: an argument object is parsed whole first, so a
// repeated key keeps its last value and an object's keys are read in ascending byte order of their
// names, and an array longer than its record is "invalid length N, expected fewer elements in
// array"; a JSON text is read in text order, a repeated field is "duplicate field `x`", and an
// over-long array is "trailing characters".

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "brinvex/src/json/codec.hpp"
#include "common/result.hpp"

namespace brinvex::json {

// One compact JSON text.
template <class T>
std::string write(const T& value) {
    std::string out;
    write_value(out, value);
    return out;
}

// Reads a value from (a part of) a parsed command argument object.
template <class T>
Result<T, std::string> read_value(const nlohmann::json& value) {
    return read_from<T>(value, ReadContext{Source::argument, ArrayWording::length});
}

// Reads the argument `key` of the argument object of command `command`. The failure is the whole
// text the request fails with: invalid args `key` for command `command`: <reader text>.
template <class T>
Result<T, std::string> read_argument(const nlohmann::json& arguments, std::string_view key, std::string_view command) {
    const auto it = arguments.is_object() ? arguments.find(key) : arguments.end();
    if (it == arguments.end()) {
        return make_unexpected(invalid_argument(key, command, missing_argument(key, command)));
    }
    auto value = read_value<T>(*it);
    if (!value) {
        return make_unexpected(invalid_argument(key, command, value.error()));
    }
    return value;
}

// Parses a JSON text into a document whose objects keep their keys in text order, repeated keys
// included. The text must be one JSON value with only blanks, tabs, carriage returns and line
// feeds around it (a byte-order mark is refused).
Result<nlohmann::ordered_json, std::string> parse_text(std::string_view text);

// Reads a value from a JSON text.
template <class T>
Result<T, std::string> read_text(std::string_view text) {
    auto parsed = parse_text(text);
    if (!parsed) {
        return make_unexpected(std::move(parsed.error()));
    }
    return read_from<T>(*parsed, ReadContext{Source::text, ArrayWording::length});
}

}  // namespace brinvex::json
