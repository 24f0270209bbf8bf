#pragma once
// The TOML forms of KeyCode (its number) and KeyValue (a table with the variant name under `t` and,
// except for None, the code under `c`: { t = "Keyboard", c = 4 }, { t = "None" }).
//
// A KeyValue is read from a table or from the array [name, code]. Keys of the table other than `t`
// and `c` are passed over. `t` is the exact variant name, or, in the table only, the table form of a
// variant: one key naming it, holding an empty table or an empty array ({ Media = {} }). `c` is
// required by every variant but None, and None refuses every `c`: TOML has no null, so None has no
// array form at all.

#include <string>

#include "brinvex/src/keycode.hpp"
#include "brinvex/src/keyvalue.hpp"
#include "brinvex/src/toml/codec.hpp"

namespace brinvex::toml {

template <>
struct Codec<KeyCode> {
    static void write(std::string& out, const KeyCode& value) { out += std::to_string(value.value()); }
    // An integer from 0 to 255 that is one of the key codes.
    static Read<KeyCode> read(const Node& value);
};

template <>
struct Codec<KeyValue> {
    // The inline table.
    static void write(std::string& out, const KeyValue& value);
    // The entries of the table standing as a section of its own: t = "Keyboard", then c = 4.
    static void write_entries(std::string& out, const KeyValue& value);
    static Read<KeyValue> read(const Node& value);
};

}  // namespace brinvex::toml
