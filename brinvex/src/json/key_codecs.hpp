#pragma once
// The JSON forms of KeyCode (its number) and KeyValue ({"t":"Keyboard","c":4}, {"t":"None"}).

#include <string>

#include "brinvex/src/json/codec.hpp"
#include "brinvex/src/keycode.hpp"
#include "brinvex/src/keyvalue.hpp"

namespace brinvex::json {

template <>
struct Codec<KeyCode> {
    static void write(std::string& out, const KeyCode& value);
    // An unsigned 8-bit integer by the integer rules, then KeyCode::try_from_u8.
    template <Dom J>
    static Result<KeyCode, std::string> read(const J& value, const ReadContext& context);
};

template <>
struct Codec<KeyValue> {
    static void write(std::string& out, const KeyValue& value);
    // An object with the variant name under `t` and the content under `c`, in either order, other
    // keys skipped; or the array [name, content].
    template <Dom J>
    static Result<KeyValue, std::string> read(const J& value, const ReadContext& context);
};

// The steps of the KeyValue reader on their own: the variant name (a string naming a variant),
// and the content of a variant (null for None, a KeyCode for Keyboard, a u8 for the others).
// The readers are instantiated for nlohmann::json and nlohmann::ordered_json.
template <Dom J>
Result<KeyValueKind, std::string> read_key_value_kind(const J& value);
template <Dom J>
Result<KeyValue, std::string> read_key_value_content(KeyValueKind kind, const J& value, const ReadContext& context);

}  // namespace brinvex::json
