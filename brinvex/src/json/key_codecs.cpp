/*
 * Writes and reads a key code as a bare number and a key value as a variant name with its content.
 * A key value may come as an object or an array; both paths settle the variant through
 * read_key_value_kind before read_key_value_content sees the content, because the variant decides
 * how the content is read. The object path walks the entries once in their stored order, so which
 * failure is reported can depend on that order.
 */
#include "brinvex/src/json/key_codecs.hpp"

namespace brinvex::json {

void Codec<KeyCode>::write(std::string& out, const KeyCode& value) { out += std::to_string(value.value()); }

template <Dom J>
Result<KeyCode, std::string> Codec<KeyCode>::read(const J& value, const ReadContext&) {
    // The range check runs first, so the narrowing cast in the lambda loses nothing; a number that
    // fits a byte must still pass try_from_u8.
    return read_unsigned(value, 0xFF, "u8").and_then([](std::uint64_t byte) {
        return KeyCode::try_from_u8(static_cast<std::uint8_t>(byte));
    });
}

void Codec<KeyValue>::write(std::string& out, const KeyValue& value) {
    out += "{\"t\":";
    write_string(out, KeyValue::kind_name(value.kind()));
    // None is written without a content member, and read_object takes that short form back when it
    // finds `t` and no `c`.
    if (value.kind() != KeyValueKind::None) {
        out += ",\"c\":";
        out += std::to_string(value.code());
    }
    out.push_back('}');
}

template <Dom J>
Result<KeyValueKind, std::string> read_key_value_kind(const J& value) {
    // This test must come before get_ref, which throws on a type mismatch, while the readers
    // report failures as values.
    if (!value.is_string()) {
        return make_unexpected(invalid_type(describe(value), KeyValue::variant_expectation));
    }
    return KeyValue::kind_from_name(value.template get_ref<const std::string&>());
}

template <Dom J>
Result<KeyValue, std::string> read_key_value_content(KeyValueKind kind, const J& value, const ReadContext& context) {
    switch (kind) {
        case KeyValueKind::None:
            // An explicit null is the one content None accepts: {"t":"None","c":null} reads, while
            // a `c` of 0 is an invalid type.
            if (!value.is_null()) {
                return make_unexpected(invalid_type(describe(value), KeyValue::none_content_expectation));
            }
            return KeyValue::none();
        case KeyValueKind::Keyboard: return Codec<KeyCode>::read(value, context).map(KeyValue::keyboard);
        // These three leave the switch for the shared byte reader below; the captured kind tells
        // from_content which variant to build.
        case KeyValueKind::Custom:
        case KeyValueKind::Mouse:
        case KeyValueKind::Media: break;
    }
    return read_unsigned(value, 0xFF, "u8").and_then([kind](std::uint64_t byte) {
        return KeyValue::from_content(kind, static_cast<std::uint8_t>(byte));
    });
}

namespace {

template <Dom J>
Result<KeyValue, std::string> read_object(const J& value, const ReadContext& context) {
    // Walking the stored entries, instead of looking keys up by name, is what makes a repeated key
    // in an ordered document visible.
    const auto& entries = value.template get_ref<const typename J::object_t&>();
    auto position = entries.begin();
    // The next entry under `t` or `c`, passing over every other key.
    const auto next_tag_or_content = [&]() -> const typename J::object_t::value_type* {
        while (position != entries.end()) {
            // The position moves past the entry before it is returned, so the next call resumes
            // behind it. The returned pointer refers into value, which is not changed during the
            // read.
            const auto& entry = *position++;
            if (entry.first == "t" || entry.first == "c") {
                return &entry;
            }
        }
        return nullptr;
    };

    const auto* first = next_tag_or_content();
    if (first == nullptr) {
        return make_unexpected(missing_field("t"));
    }
    Result<KeyValue, std::string> result;
    // nlohmann::json keeps its keys sorted, so an object with both keys arrives there with `c`
    // first and takes the else branch; an ordered document can take either.
    if (first->first == "t") {
        auto kind = read_key_value_kind(first->second);
        if (!kind) {
            return make_unexpected(std::move(kind.error()));
        }
        const auto* second = next_tag_or_content();
        if (second == nullptr) {
            if (*kind == KeyValueKind::None) {
                return KeyValue::none();
            }
            return make_unexpected(missing_field("c"));
        }
        // The lambda returns only `t` or `c` entries, so past this check the second entry is the
        // content.
        if (second->first == "t") {
            return make_unexpected(duplicate_field("t"));
        }
        result = read_key_value_content(*kind, second->second, context);
    } else {
        // The content waits unread until the variant is known.
        const J& held = first->second;
        const auto* second = next_tag_or_content();
        if (second == nullptr) {
            return make_unexpected(missing_field("t"));
        }
        if (second->first == "c") {
            return make_unexpected(duplicate_field("c"));
        }
        auto kind = read_key_value_kind(second->second);
        if (!kind) {
            return make_unexpected(std::move(kind.error()));
        }
        result = read_key_value_content(*kind, held, context);
    }
    // A content failure is returned before a third entry is looked for, so it wins over a repeated
    // field. In text order, {"t":"Keyboard","c":4,"t":"Mouse"} gets as far as the check below if 4
    // reads, and is then refused for its second `t`.
    if (!result) {
        return result;
    }
    if (const auto* further = next_tag_or_content(); further != nullptr) {
        return make_unexpected(duplicate_field(further->first));
    }
    return result;
}

template <Dom J>
Result<KeyValue, std::string> read_array(const J& value, const ReadContext& context) {
    if (value.empty()) {
        return make_unexpected(invalid_length(0, KeyValue::enum_expectation));
    }
    // The name is read before the length is checked, so [5] fails for the type of its element and
    // not for being too short.
    auto kind = read_key_value_kind(value[0]);
    if (!kind) {
        return make_unexpected(std::move(kind.error()));
    }
    // The array form has no short version for None: ["None"] is refused with length 1, and
    // ["None",null] is the form that fits.
    if (value.size() < 2) {
        return make_unexpected(invalid_length(1, KeyValue::enum_expectation));
    }
    auto result = read_key_value_content(*kind, value[1], context);
    // Surplus elements are reported only when the content itself was read; otherwise its failure
    // stands.
    if (result && value.size() > 2) {
        return make_unexpected(too_many_elements(value.size(), context));
    }
    return result;
}

}  // namespace

template <Dom J>
Result<KeyValue, std::string> Codec<KeyValue>::read(const J& value, const ReadContext& context) {
    if (value.is_object()) {
        return read_object(value, context);
    }
    if (value.is_array()) {
        return read_array(value, context);
    }
    return make_unexpected(invalid_type(describe(value), KeyValue::enum_expectation));
}

// The template bodies are in this source file and not in the header, so a further document type
// needs its own instantiations here to link.
template Result<KeyCode, std::string> Codec<KeyCode>::read(const nlohmann::json&, const ReadContext&);
template Result<KeyCode, std::string> Codec<KeyCode>::read(const nlohmann::ordered_json&, const ReadContext&);
template Result<KeyValue, std::string> Codec<KeyValue>::read(const nlohmann::json&, const ReadContext&);
template Result<KeyValue, std::string> Codec<KeyValue>::read(const nlohmann::ordered_json&, const ReadContext&);
template Result<KeyValueKind, std::string> read_key_value_kind(const nlohmann::json&);
template Result<KeyValueKind, std::string> read_key_value_kind(const nlohmann::ordered_json&);
template Result<KeyValue, std::string> read_key_value_content(KeyValueKind, const nlohmann::json&,
                                                              const ReadContext&);
template Result<KeyValue, std::string> read_key_value_content(KeyValueKind, const nlohmann::ordered_json&,
                                                              const ReadContext&);

}  // namespace brinvex::json
