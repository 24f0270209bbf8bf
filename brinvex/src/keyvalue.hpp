#pragma once
// KeyValue: one key binding, a kind and a one-byte code. The codes of Custom, Mouse and Media mean
// nothing to this program; they pass between the interface and the device unchanged.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "brinvex/src/keycode.hpp"
#include "common/result.hpp"

namespace brinvex {

// The kinds, by their tag byte on the device.
enum class KeyValueKind : std::uint8_t { None = 0, Keyboard = 1, Custom = 2, Mouse = 3, Media = 4 };

// The device form: a tag byte and a code byte.
struct RawKeyValue {
    std::uint8_t tag = 0;
    std::uint8_t code = 0;
    bool operator==(const RawKeyValue&) const = default;
};

class KeyValue {
public:
    // The type and variant names of the text forms ("None", "Keyboard", ... in tag order).
    static constexpr std::string_view type_name = "KeyValue";
    static constexpr std::array<std::string_view, 5> variant_names = {"None", "Keyboard", "Custom", "Mouse", "Media"};

    // No binding.
    constexpr KeyValue() = default;

    static constexpr KeyValue none() { return KeyValue(); }
    static constexpr KeyValue keyboard(KeyCode code) { return KeyValue(KeyValueKind::Keyboard, code.value()); }
    static constexpr KeyValue custom(std::uint8_t code) { return KeyValue(KeyValueKind::Custom, code); }
    static constexpr KeyValue mouse(std::uint8_t code) { return KeyValue(KeyValueKind::Mouse, code); }
    static constexpr KeyValue media(std::uint8_t code) { return KeyValue(KeyValueKind::Media, code); }

    // Never fails: tag 1 takes KeyCode::from_u8 of the code, tags 2-4 the code unchanged, tag 0 and
    // every tag above 4 give None.
    static constexpr KeyValue from_raw(std::uint8_t tag, std::uint8_t code) {
        switch (tag) {
            case 1: return keyboard(KeyCode::from_u8(code));
            case 2: return custom(code);
            case 3: return mouse(code);
            case 4: return media(code);
            default: return none();
        }
    }

    // None gives 0 and 0.
    constexpr RawKeyValue to_raw() const { return RawKeyValue{static_cast<std::uint8_t>(kind_), code_}; }

    constexpr KeyValueKind kind() const { return kind_; }
    // The code byte; 0 for None.
    constexpr std::uint8_t code() const { return code_; }
    // The key code of a Keyboard binding (None for the other kinds).
    constexpr KeyCode key_code() const {
        return kind_ == KeyValueKind::Keyboard ? KeyCode::from_u8(code_) : KeyCode::None;
    }

    constexpr bool operator==(const KeyValue&) const = default;

    // Reading steps shared by the JSON and the TOML readers.

    // The variant name ("Keyboard"); exact and case-sensitive, else the bad-variant text.
    static Result<KeyValueKind, std::string> kind_from_name(std::string_view name);
    static constexpr std::string_view kind_name(KeyValueKind kind) {
        return variant_names[static_cast<std::uint8_t>(kind)];
    }
    // The binding of a kind that carries a code: Keyboard takes the code through
    // KeyCode::try_from_u8 (the key-code error text); Custom, Mouse and Media take any byte. None
    // carries no code: the caller checks that none was given (see the expectations below).
    static Result<KeyValue, std::string> from_content(KeyValueKind kind, std::uint8_t code);

    // The expectations of the reader's texts.
    static constexpr std::string_view enum_expectation = "adjacently tagged enum KeyValue";
    static constexpr std::string_view variant_expectation = "variant identifier";
    static constexpr std::string_view none_content_expectation = "unit variant KeyValue::None";

private:
    constexpr KeyValue(KeyValueKind kind, std::uint8_t code) : kind_(kind), code_(code) {}

    KeyValueKind kind_ = KeyValueKind::None;
    std::uint8_t code_ = 0;
};

// Writes the variant name and the code (Keyboard(A), Mouse(1), None).
std::ostream& operator<<(std::ostream& out, const KeyValue& value);

}  // namespace brinvex
