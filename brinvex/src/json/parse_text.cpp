#include <string>
#include <utility>
#include <vector>

#include "brinvex/src/json/json.hpp"

namespace brinvex::json {
namespace {

using Value = nlohmann::ordered_json;

// Builds the document from the parser's events. Objects are filled by appending, so a key given
// twice stays twice, in text order, for the record reader to report. An open container collects
// its members on a stack of its own and becomes a value only when it closes: the entries of an
// ordered object have a const key and would be copied, subtree and all, each time their vector
// grows.
class DocumentBuilder {
public:
    using number_integer_t = Value::number_integer_t;
    using number_unsigned_t = Value::number_unsigned_t;
    using number_float_t = Value::number_float_t;
    using string_t = Value::string_t;
    using binary_t = Value::binary_t;

    bool null() { return add(Value(nullptr)); }
    bool boolean(bool value) { return add(Value(value)); }
    bool number_integer(number_integer_t value) { return add(Value(value)); }
    bool number_unsigned(number_unsigned_t value) { return add(Value(value)); }
    bool number_float(number_float_t value, const string_t&) { return add(Value(value)); }
    bool string(string_t& value) { return add(Value(std::move(value))); }
    bool binary(binary_t& value) { return add(Value::binary(std::move(value))); }

    bool start_object(std::size_t) {
        open_.push_back(Container{true, {}, {}, {}});
        return true;
    }
    bool key(string_t& value) {
        open_.back().key = std::move(value);
        return true;
    }
    bool end_object() {
        Container closed = std::move(open_.back());
        open_.pop_back();
        Value object = Value::object();
        auto& entries = object.get_ref<Value::object_t&>();
        entries.reserve(closed.entries.size());
        for (auto& [key, value] : closed.entries) {
            entries.emplace_back(std::move(key), std::move(value));
        }
        return add(std::move(object));
    }
    bool start_array(std::size_t) {
        open_.push_back(Container{false, {}, {}, {}});
        return true;
    }
    bool end_array() {
        Container closed = std::move(open_.back());
        open_.pop_back();
        return add(Value(std::move(closed.elements)));
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        error_ = error.what();
        return false;
    }

    Value& root() { return root_; }
    const std::string& error() const { return error_; }

private:
    struct Container {
        bool is_object;
        std::string key;  // of the object member being read
        std::vector<std::pair<std::string, Value>> entries;
        Value::array_t elements;
    };

    bool add(Value value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (auto& parent = open_.back(); parent.is_object) {
            parent.entries.emplace_back(std::move(parent.key), std::move(value));
        } else {
            parent.elements.push_back(std::move(value));
        }
        return true;
    }

    Value root_;
    std::vector<Container> open_;
    std::string error_;
};

}  // namespace

Result<nlohmann::ordered_json, std::string> parse_text(std::string_view text) {
    // The parser would skip a byte-order mark; a preset file holding one is not a JSON text.
    if (text.starts_with("\xEF\xBB\xBF")) {
        return make_unexpected(std::string("expected value at line 1 column 1"));
    }
    DocumentBuilder builder;
    if (!Value::sax_parse(text.begin(), text.end(), &builder)) {
        return make_unexpected(builder.error());
    }
    // The parser takes a zero byte for the end of the input. No JSON value holds one unescaped, so
    // a text that parsed and still holds one has it, and maybe more, after its value.
    if (text.find('\0') != std::string_view::npos) {
        return make_unexpected(std::string(trailing_characters));
    }
    return std::move(builder.root());
}

}  // namespace brinvex::json
