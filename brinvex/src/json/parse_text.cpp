#include <string>
#include <utility>
#include <vector>

#include "brinvex/src/json/json.hpp"

namespace brinvex::json {
namespace {

// Builds the document from the parser's events. Objects are filled by appending, so a key given
// twice stays twice, in text order, for the record reader to report.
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

    bool start_object(std::size_t) { return open(Value::object()); }
    bool key(string_t& value) {
        key_ = std::move(value);
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(Value::array()); }
    bool end_array() {
        open_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        error_ = error.what();
        return false;
    }

    Value& root() { return root_; }
    const std::string& error() const { return error_; }

private:
    // Places a value in the innermost open container (or as the root) and answers where it went.
    Value* place(Value value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Value& parent = *open_.back();
        if (parent.is_object()) {
            auto& entries = parent.get_ref<Value::object_t&>();
            entries.emplace_back(std::move(key_), std::move(value));
            return &entries.back().second;
        }
        auto& elements = parent.get_ref<Value::array_t&>();
        elements.push_back(std::move(value));
        return &elements.back();
    }

    bool add(Value value) {
        place(std::move(value));
        return true;
    }

    bool open(Value container) {
        open_.push_back(place(std::move(container)));
        return true;
    }

    Value root_;
    std::vector<Value*> open_;
    std::string key_;
    std::string error_;
};

}  // namespace

Result<Value, std::string> parse_text(std::string_view text) {
    // The parser would skip a byte-order mark; a preset file holding one is not a JSON text.
    if (text.starts_with("\xEF\xBB\xBF")) {
        return make_unexpected(std::string("expected value at line 1 column 1"));
    }
    DocumentBuilder builder;
    if (!Value::sax_parse(text.begin(), text.end(), &builder)) {
        return make_unexpected(builder.error());
    }
    return std::move(builder.root());
}

}  // namespace brinvex::json
