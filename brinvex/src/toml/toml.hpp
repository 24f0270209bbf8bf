#pragma once
// The raw configuration text: a family's whole configuration (its `Config`) as one TOML document.
//
//     std::string text = brinvex::toml::write_document(config);
//     auto back = brinvex::toml::read_document<brinvexv2se::Config>(text);   // the Config, or why not
//
// The writer gives one fixed layout (brinvex/src/toml/sections.hpp); the reader takes any TOML
// arrangement of the same tree by the rules of brinvex/src/toml/codec.hpp. Nothing throws.

#include <string>
#include <string_view>

#include "brinvex/src/fields.hpp"
#include "brinvex/src/toml/codec.hpp"
#include "brinvex/src/toml/document.hpp"
#include "brinvex/src/toml/key_codecs.hpp"
#include "brinvex/src/toml/sections.hpp"
#include "common/result.hpp"

namespace brinvex::toml {

// The document of a root record, whose fields become the top-level tables.
template <Record T>
std::string write_document(const T& root) {
    std::string out;
    write_table(out, "", root);
    return out;
}

// Reads a whole text as the root record. The failure text says where and why; it is meant for the
// log, not for the user.
template <Record T>
Result<T, std::string> read_document(std::string_view text) {
    auto document = Document::parse(text);
    if (!document) {
        return make_unexpected(std::move(document.error()));
    }
    auto value = Codec<T>::read(document->root());
    if (!value) {
        return make_unexpected(value.error().text());
    }
    return std::move(*value);
}

}  // namespace brinvex::toml
