/*
 * Converts between UTF-32 wide strings and UTF-8 by shifting bits, without a locale or any kept
 * state. Towards UTF-8 each character is checked; the way back relies on the caller for valid
 * input.
 */
#include "src/cmd/wide_text.hpp"

#include <cstdint>

namespace brinvex_configurator::cmd {

static_assert(sizeof(wchar_t) == 4, "the HID library's wide strings are taken as UTF-32");

std::optional<std::string> utf8_from_wide(const wchar_t* text) {
    if (text == nullptr) return std::nullopt;
    std::string out;
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        const auto c = static_cast<std::uint32_t>(*p);
        // One bad character discards the whole string, including what is already in the output.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // U+00E9, for example: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits, 0x29, give
            // 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::wstring wide_from_utf8(std::string_view text) {
    std::wstring out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        // The lead byte alone sets the length. 0xE8 is below 0xF0, so three bytes, and the mask
        // 0x0F keeps 8; following bytes 0xAE and 0xBE then make 0x8BBE.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        std::uint32_t c = lead & kLeadBits[length];
        // The second condition keeps a sequence cut short at the end from being read past the
        // view.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
        }
        out.push_back(static_cast<wchar_t>(c));
        i += length;
    }
    return out;
}

}  // namespace brinvex_configurator::cmd
