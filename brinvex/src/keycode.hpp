#pragma once
// KeyCode: one keyboard usage byte. Exactly 193 bytes are key codes: 0x00-0xA4 and 0xE0-0xFB.
// In every external form (JSON, TOML, device records) a key code is its plain number; in text it
// is shown by its name (KeyCode::A.name() == "A").

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "brinvex/src/key_code_table.hpp"
#include "common/result.hpp"

namespace brinvex {

class KeyCode {
public:
    // KeyCode::None, the empty slot of a key-code list.
    constexpr KeyCode() = default;

    static constexpr bool is_key_code(std::uint8_t byte) { return byte <= 0xA4 || (byte >= 0xE0 && byte <= 0xFB); }

    // Lenient: a byte that is no key code becomes None.
    static constexpr KeyCode from_u8(std::uint8_t byte) { return KeyCode(is_key_code(byte) ? byte : 0); }

    // Strict: a byte that is no key code gives the key-code error text (key_code_error).
    static Result<KeyCode, std::string> try_from_u8(std::uint8_t byte);

    // The code of a name of the table (exact, case-sensitive).
    static std::optional<KeyCode> from_name(std::string_view name);

    constexpr std::uint8_t value() const { return value_; }
    std::string_view name() const;

    constexpr bool operator==(const KeyCode&) const = default;
    constexpr auto operator<=>(const KeyCode&) const = default;

#define BRINVEX_DECLARE_KEY_CODE(name, code) static const KeyCode name;
    BRINVEX_KEY_CODES(BRINVEX_DECLARE_KEY_CODE)
#undef BRINVEX_DECLARE_KEY_CODE

private:
    constexpr explicit KeyCode(std::uint8_t byte) : value_(byte) {}

    std::uint8_t value_ = 0;
};

#define BRINVEX_DEFINE_KEY_CODE(name, code) inline constexpr KeyCode KeyCode::name{code};
BRINVEX_KEY_CODES(BRINVEX_DEFINE_KEY_CODE)
#undef BRINVEX_DEFINE_KEY_CODE

// "invalid value: 200, expected one of: 0, 1, ..., 164, 224, ..., 251"
std::string key_code_error(std::uint8_t byte);

// Writes the name.
std::ostream& operator<<(std::ostream& out, KeyCode code);

}  // namespace brinvex
