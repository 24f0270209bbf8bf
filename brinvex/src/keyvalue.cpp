/*
 * Reads a key binding in two steps, the kind from its name and then the kind with its code byte,
 * and writes one as text. Only Keyboard codes are checked.
 */
#include "brinvex/src/keyvalue.hpp"

#include <ostream>

#include "brinvex/src/json/texts.hpp"

namespace brinvex {

Result<KeyValueKind, std::string> KeyValue::kind_from_name(std::string_view name) {
    // The index becomes the kind, so variant_names must keep tag order: "Mouse" at index 3 gives
    // tag 3.
    for (std::size_t i = 0; i < variant_names.size(); ++i) {
        if (variant_names[i] == name) {
            return static_cast<KeyValueKind>(i);
        }
    }
    return make_unexpected(json::unknown_variant(name, variant_names));
}

Result<KeyValue, std::string> KeyValue::from_content(KeyValueKind kind, std::uint8_t code) {
    switch (kind) {
        // An error skips the wrapping: code 200 returns the key-code error text unchanged.
        case KeyValueKind::Keyboard: return KeyCode::try_from_u8(code).map(keyboard);
        case KeyValueKind::Custom: return custom(code);
        case KeyValueKind::Mouse: return mouse(code);
        case KeyValueKind::Media: return media(code);
        case KeyValueKind::None: break;
    }
    return none();
}

std::ostream& operator<<(std::ostream& out, const KeyValue& value) {
    out << KeyValue::kind_name(value.kind());
    switch (value.kind()) {
        case KeyValueKind::None: return out;
        case KeyValueKind::Keyboard: return out << '(' << value.key_code() << ')';
        // The cast prints a number; a bare std::uint8_t of 65 would print as a character.
        default: return out << '(' << static_cast<unsigned>(value.code()) << ')';
    }
}

}  // namespace brinvex
