/*
 * Turns key-code bytes into names and back through one 256-entry table filled at compile time. The
 * strict conversion checks the byte first, and its failure text lists the valid bytes from a
 * string built once, on first use.
 */
#include "brinvex/src/keycode.hpp"

#include <array>
#include <ostream>

#include "brinvex/src/json/texts.hpp"

namespace brinvex {
namespace {

// Bytes without a table entry keep an empty view; from_name relies on that to tell gaps from
// names.
constexpr std::array<std::string_view, 256> make_names() {
    std::array<std::string_view, 256> names{};
#define BRINVEX_NAME_KEY_CODE(name, code) names[code] = #name;
    BRINVEX_KEY_CODES(BRINVEX_NAME_KEY_CODE)
#undef BRINVEX_NAME_KEY_CODE
    return names;
}

constexpr std::array<std::string_view, 256> names = make_names();

const std::string& valid_codes_text() {
    static const std::string text = [] {
        std::string out;
        // The counter is wider than a byte, since a std::uint8_t would wrap from 255 to 0 and the
        // loop would not end.
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (KeyCode::is_key_code(static_cast<std::uint8_t>(byte))) {
                out += out.empty() ? "" : ", ";
                out += std::to_string(byte);
            }
        }
        return out;
    }();
    return text;
}

}  // namespace

Result<KeyCode, std::string> KeyCode::try_from_u8(std::uint8_t byte) {
    if (!is_key_code(byte)) {
        return make_unexpected(key_code_error(byte));
    }
    return KeyCode(byte);
}

std::optional<KeyCode> KeyCode::from_name(std::string_view name) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        // Without the empty check, an empty name would match the first gap and give a KeyCode for
        // a byte without a name.
        if (!names[byte].empty() && names[byte] == name) {
            return KeyCode(static_cast<std::uint8_t>(byte));
        }
    }
    return std::nullopt;
}

std::string_view KeyCode::name() const { return names[value_]; }

std::string key_code_error(std::uint8_t byte) {
    return json::invalid_value(std::to_string(byte), "one of: " + valid_codes_text());
}

std::ostream& operator<<(std::ostream& out, KeyCode code) { return out << code.name(); }

}  // namespace brinvex
