#pragma once
// The HID library hands strings over as wide characters (UTF-32 on Linux); the commands keep text
// as UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace brinvex_configurator::cmd {

// The text as UTF-8; nothing for a null pointer or a character that is no Unicode scalar value
// (the library then holds no text).
std::optional<std::string> utf8_from_wide(const wchar_t* text);

// The reverse, for handing a text back to the library; `text` is valid UTF-8.
std::wstring wide_from_utf8(std::string_view text);

}  // namespace brinvex_configurator::cmd
