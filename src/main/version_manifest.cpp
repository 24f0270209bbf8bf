/*
 * Turns a downloaded body into releases, and one release into indented text for the log. Reading
 * measures the nesting first and parses only what passes. Writing goes through one writer that
 * holds the text and the current depth, so each record opened must be closed again in reverse
 * order.
 */
#include "src/main/version_manifest.hpp"

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/texts.hpp"
#include "src/platform/json_depth.hpp"

namespace brinvex_configurator::main {

brinvex::Result<std::vector<Version>, std::string> read_manifest(std::string_view body) {
    // Too deep and unreadable bodies give the same text, so a caller cannot tell them apart.
    if (platform::json_text_depth(body) > kMaxManifestDepth) {
        return brinvex::make_unexpected(std::string(kUndecodableBody));
    }
    auto read = brinvex::json::read_text<std::vector<Version>>(body);
    if (!read) {
        return brinvex::make_unexpected(std::string(kUndecodableBody));
    }
    return read;
}

namespace {

class DebugWriter {
public:
    std::string out;

    // Adds no indent, because it continues a line begun by a label or by the caller.
    void open(std::string_view type) {
        out += type;
        out += " {\n";
        ++depth_;
    }
    // The depth falls before the indent, which puts the brace under the line that opened the
    // record. Only the outermost record is last and ends without comma or line break.
    void close(bool last) {
        --depth_;
        indent();
        out += last ? "}" : "},\n";
    }
    void text(std::string_view name, std::string_view value) {
        label(name);
        out += brinvex::json::debug_quoted(value);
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
        // Some( counts as a level of its own: with the label at depth 3, the record's braces
        // belong to depth 4 and its hash and url stand at depth 5, 20 blanks in.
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
