#include "src/main/version_manifest.hpp"

#include <cstdint>

#include <fmt/format.h>

#include "brinvex/src/json/json.hpp"

namespace brinvex_configurator::main {

brinvex::Result<std::vector<Version>, std::string> read_manifest(std::string_view body) {
    auto read = brinvex::json::read_text<std::vector<Version>>(body);
    if (!read) {
        return brinvex::make_unexpected(std::string(kUndecodableBody));
    }
    return read;
}

namespace {

// Characters that would change how a log line reads: controls, and invisible format characters.
bool shown_escaped(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

// Decodes one UTF-8 sequence at text[i] (the JSON reader has checked the text) and advances i.
char32_t next_code_point(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    length = std::min(length, text.size() - i);
    char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return c;
}

void quoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = next_code_point(text, i);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case 0: out += "\\0"; break;
            default:
                if (shown_escaped(c)) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
                } else {
                    out.append(text.substr(start, i - start));
                }
        }
    }
    out.push_back('"');
}

class DebugWriter {
public:
    std::string out;

    void open(std::string_view type) {
        out += type;
        out += " {\n";
        ++depth_;
    }
    void close(bool last) {
        --depth_;
        indent();
        out += last ? "}" : "},\n";
    }
    void text(std::string_view name, std::string_view value) {
        label(name);
        quoted(out, value);
        out += ",\n";
    }
    void label(std::string_view name) {
        indent();
        out += name;
        out += ": ";
    }
    void platform(std::string_view name, const std::optional<VersionPlatform>& value) {
        label(name);
        if (!value) {
            out += "None,\n";
            return;
        }
        out += "Some(\n";
        ++depth_;
        indent();
        open("VersionPlatform");
        text("hash", value->hash);
        text("url", value->url);
        close(false);
        --depth_;
        indent();
        out += "),\n";
    }

private:
    void indent() { out.append(static_cast<std::size_t>(depth_) * 4, ' '); }
    int depth_ = 0;
};

}  // namespace

std::string debug_text(const Version& version) {
    DebugWriter w;
    w.open("Version");
    w.text("version", version.version);
    w.label("infomation");
    w.open("VersionInfo");
    w.text("notes", version.infomation.notes);
    w.text("date", version.infomation.date);
    w.label("platforms");
    w.open("VersionPlatforms");
    const VersionPlatforms& p = version.infomation.platforms;
    w.platform("macos", p.macos);
    w.platform("linux", p.linux);
    w.platform("windows", p.windows);
    w.close(false);
    w.close(false);
    w.close(true);
    return std::move(w.out);
}

}  // namespace brinvex_configurator::main
