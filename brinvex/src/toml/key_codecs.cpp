/*
 * Converts key codes and key values to TOML text and back from parsed nodes. Writing goes through
 * two small helpers shared by the inline and the section form, so both spell the tag and the code
 * alike. Reading settles the variant first, because the variant decides whether a code must be
 * there and how it is checked. Failures travel up as values, and the table and array readers add
 * the key or index at which the fault lies.
 */
#include "brinvex/src/toml/key_codecs.hpp"

#include <optional>

namespace brinvex::toml {

namespace {

// The name goes out without escaping, so no variant name may contain a quote or a backslash.
void write_tag(std::string& out, const KeyValue& value) {
    out += "t = \"";
    out += KeyValue::kind_name(value.kind());
    out.push_back('"');
}

void write_code(std::string& out, const KeyValue& value) {
    out += "c = ";
    out += std::to_string(value.code());
}

// The position in variant_names is cast straight to the kind, so that array must keep the order of
// the KeyValueKind enumerators. Names compare byte for byte: `keyboard` does not match `Keyboard`.
Read<KeyValueKind> kind_named(std::string_view name) {
    for (std::size_t i = 0; i < KeyValue::variant_names.size(); ++i) {
        if (KeyValue::variant_names[i] == name) {
            return static_cast<KeyValueKind>(i);
        }
    }
    return reject("unknown variant `" + std::string(name) + "`");
}

bool is_empty_container(const Node& value) {
    // The kind is tested first because size() has a meaning for tables and arrays only.
    return (value.kind() == NodeKind::table || value.kind() == NodeKind::array) && value.size() == 0;
}

// The variant: its name, or where `variant_table` allows, the one-key table naming it.
Read<KeyValueKind> read_kind(const Node& tag, bool variant_table) {
    if (tag.kind() == NodeKind::string) {
        return kind_named(tag.string());
    }
    if (variant_table && tag.kind() == NodeKind::table) {
        const auto entries = tag.entries();
        if (entries.size() != 1) {
            return reject("a variant table holds exactly one key, found " + std::to_string(entries.size()));
        }
        const auto& [name, content] = entries.front();
        if (!is_empty_container(content)) {
            return reject("the variant `" + std::string(name) + "` holds no value");
        }
        return kind_named(name);
    }
    return reject(expected_found("a variant name", tag));
}

// The code by the variant; `code` is absent when the text gives none.
Read<KeyValue> read_code(KeyValueKind kind, const std::optional<Node>& code) {
    // Absence is judged before content: None with any code fails, even `c = 0`, and for the other
    // kinds a missing code fails before its range is looked at.
    if (kind == KeyValueKind::None) {
        if (code) {
            return reject("None takes no code");
        }
        return KeyValue::none();
    }
    if (!code) {
        return reject("missing field `c`");
    }
    if (kind == KeyValueKind::Keyboard) {
        return Codec<KeyCode>::read(*code).map(KeyValue::keyboard);
    }
    // The bound of 0xFF is what lets the cast below keep the whole number.
    return read_unsigned(*code, 0xFF).map([kind](std::uint64_t byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        switch (kind) {
            case KeyValueKind::Custom: return KeyValue::custom(b);
            case KeyValueKind::Mouse: return KeyValue::mouse(b);
            // Takes whatever kind is left after the cases above, so a newly added kind would be
            // read as media here unless it gets its own case.
            default: return KeyValue::media(b);
        }
    });
}

Read<KeyValue> read_table(const Node& table) {
    const auto tag = table.find("t");
    if (!tag) {
        return reject("missing field `t`");
    }
    auto kind = read_kind(*tag, true);
    if (!kind) {
        return make_unexpected(std::move(kind.error()).within("t"));
    }
    const auto code = table.find("c");
    auto value = read_code(*kind, code);
    // A fault is placed under `c` only if that key exists; a missing `c` is reported against the
    // table itself.
    if (!value && code) {
        return make_unexpected(std::move(value.error()).within("c"));
    }
    return value;
}

Read<KeyValue> read_array(const Node& array) {
    // The size check must precede element(), which needs an index below size(). `["None"]` fails
    // here, and `["None", 0]` fails later because None takes no code.
    if (array.size() < 2) {
        return reject("expected the variant name and its code, found " + std::to_string(array.size()) +
                      " elements");
    }
    auto kind = read_kind(array.element(0), false);
    if (!kind) {
        return make_unexpected(std::move(kind.error()).within(0));
    }
    auto value = read_code(*kind, array.element(1));
    if (!value) {
        return make_unexpected(std::move(value.error()).within(1));
    }
    return value;
}

}  // namespace

Read<KeyCode> Codec<KeyCode>::read(const Node& value) {
    auto byte = read_unsigned(value, 0xFF);
    if (!byte) {
        return make_unexpected(std::move(byte.error()));
    }
    // The range check alone is not enough: 300 is stopped above, while a number that fits a byte
    // but is not a key code is stopped here, before from_u8 sees it.
    if (!KeyCode::is_key_code(static_cast<std::uint8_t>(*byte))) {
        return reject(std::to_string(*byte) + " is no key code");
    }
    return KeyCode::from_u8(static_cast<std::uint8_t>(*byte));
}

void Codec<KeyValue>::write(std::string& out, const KeyValue& value) {
    out += "{ ";
    write_tag(out, value);
    // None gets no `c`, since the reader would refuse the text otherwise.
    if (value.kind() != KeyValueKind::None) {
        out += ", ";
        write_code(out, value);
    }
    out += " }";
}

void Codec<KeyValue>::write_entries(std::string& out, const KeyValue& value) {
    write_tag(out, value);
    out.push_back('\n');
    if (value.kind() != KeyValueKind::None) {
        write_code(out, value);
        out.push_back('\n');
    }
}

Read<KeyValue> Codec<KeyValue>::read(const Node& value) {
    switch (value.kind()) {
        case NodeKind::table: return read_table(value);
        case NodeKind::array: return read_array(value);
        default: return reject(expected_found("a table or an array", value));
    }
}

}  // namespace brinvex::toml
