#include "brinvex/src/toml/nesting.hpp"

#include <vector>

namespace brinvex::toml {

namespace {

class Scan {
public:
    Scan(std::string_view text, std::size_t limit) : text_(text), limit_(limit) {}

    // The deepest level of a table or array seen, stopping as soon as it passes the limit.
    std::size_t run() {
        while (pos_ < text_.size() && deepest_ <= limit_) {
            switch (mode_) {
                case Mode::line_start: line_start(); break;
                case Mode::key: key(); break;
                case Mode::value: value(); break;
            }
        }
        return deepest_;
    }

private:
    enum class Mode {
        line_start,  // at the start of a line outside any value: a header, a key, a comment or nothing
        key,         // in a key, counting its dotted parts
        value,       // in a value, or after it up to the end of its line
    };
    struct Open {
        bool inline_table;  // else an array
        std::size_t level;  // the level of the table or array itself
    };

    char at(std::size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }

    void reach(std::size_t level) {
        if (level > deepest_) deepest_ = level;
    }

    void start_key(std::size_t base) {
        mode_ = Mode::key;
        key_base_ = base;
        key_parts_ = 1;
    }

    void line_start() {
        const char c = text_[pos_];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos_;
        } else if (c == '#') {
            skip_comment();
        } else if (c == '[') {
            header();
        } else {
            start_key(table_level_);
        }
    }

    // `[a.b]` puts the table at level 2, `[[a.b]]` the array at level 2 and its element at level 3,
    // unless `a` is an array of tables: then `b` lies in its last element, one level deeper. Any part
    // of the path may be one, so each part counts two levels but the last.
    void header() {
        const bool array_of_tables = at(pos_ + 1) == '[';
        pos_ += array_of_tables ? 2 : 1;
        std::size_t parts = 1;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n' || c == ']') break;
            if (c == '"' || c == '\'') {
                skip_string();
                continue;
            }
            if (c == '.') ++parts;
            ++pos_;
        }
        table_level_ = 2 * parts - 1 + (array_of_tables ? 1 : 0);
        reach(table_level_);
        // The rest of the line (the closing brackets, a comment) holds no level.
        while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '#') ++pos_;
    }

    void key() {
        const char c = text_[pos_];
        if (c == '"' || c == '\'') {
            skip_string();
        } else if (c == '.') {
            ++key_parts_;
            ++pos_;
        } else if (c == '=') {
            // `a.b.c = ...` makes the tables a and b; a dotted key never runs through an array.
            ++pos_;
            value_level_ = key_base_ + key_parts_;
            reach(value_level_ - 1);
            mode_ = Mode::value;
        } else if (c == '}') {
            close();
        } else if (c == '#') {
            skip_comment();
        } else if (c == '\n' && open_.empty()) {
            ++pos_;
            mode_ = Mode::line_start;
        } else {
            ++pos_;
        }
    }

    void value() {
        const char c = text_[pos_];
        switch (c) {
            case '"':
            case '\'': skip_string(); return;
            case '#': skip_comment(); return;
            case '[':
                ++pos_;
                reach(value_level_);
                open_.push_back(Open{false, value_level_});
                value_level_ += 1;
                return;
            case '{':
                ++pos_;
                reach(value_level_);
                open_.push_back(Open{true, value_level_});
                start_key(value_level_);
                return;
            case ',':
                ++pos_;
                if (!open_.empty()) {
                    if (open_.back().inline_table) {
                        start_key(open_.back().level);
                    } else {
                        value_level_ = open_.back().level + 1;
                    }
                }
                return;
            case ']':
            case '}': close(); return;
            case '\n':
                ++pos_;
                if (open_.empty()) mode_ = Mode::line_start;
                return;
            default: ++pos_; return;
        }
    }

    void close() {
        ++pos_;
        if (!open_.empty()) open_.pop_back();
        mode_ = Mode::value;
    }

    void skip_comment() {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    }

    // From an opening quote past the closing one. A one-line string also ends at the end of its
    // line, where the parser refuses it.
    void skip_string() {
        const char quote = text_[pos_];
        const bool basic = quote == '"';
        if (at(pos_ + 1) == quote && at(pos_ + 2) == quote) {
            pos_ += 3;
            while (pos_ < text_.size()) {
                const char c = text_[pos_];
                if (basic && c == '\\') {
                    pos_ += 2;
                    continue;
                }
                if (c != quote) {
                    ++pos_;
                    continue;
                }
                // A run of three to five quotes closes the string; up to two of them belong to it.
                std::size_t run = 0;
                while (at(pos_) == quote) {
                    ++run;
                    ++pos_;
                }
                if (run >= 3) return;
            }
            return;
        }
        ++pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') return;
            if (basic && c == '\\') {
                pos_ += 2;
                continue;
            }
            ++pos_;
            if (c == quote) return;
        }
    }

    std::string_view text_;
    std::size_t limit_;
    std::size_t pos_ = 0;
    Mode mode_ = Mode::line_start;
    std::size_t deepest_ = 0;
    std::size_t table_level_ = 0;  // the level of the table the last header opened
    std::size_t key_base_ = 0;     // the level of the table a key is read in
    std::size_t key_parts_ = 0;
    std::size_t value_level_ = 0;  // the level a value starting here would take
    std::vector<Open> open_;       // the arrays and inline tables open around the scan
};

}  // namespace

std::size_t nesting_level(std::string_view text, std::size_t stop_above) {
    // The parser passes over a UTF-8 byte-order mark at the very start, and only there; read as a
    // key, its bytes would hide the header of the line they stand on.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    return Scan(text, stop_above).run();
}

}  // namespace brinvex::toml
