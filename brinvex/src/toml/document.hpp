#pragma once
// A parsed TOML 1.0 document and read-only views of its values. The parser is toml++, used
// header-only and only in document.cpp; the readers see nothing of it.
//
//     auto document = brinvex::toml::Document::parse(text);   // or the parser's failure text
//     brinvex::toml::Node root = document->root();            // the root table
//     if (auto key = root.find("key")) { ... }
//
// A Node is valid while its Document lives.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace brinvex::toml {

// The four date and time kinds of TOML are one kind here: no field of any configuration takes one.
enum class NodeKind { table, array, string, integer, floating_point, boolean, date_time };

// What a value of a kind is called in a rejection: "a table", "an integer", ...
std::string_view kind_name(NodeKind kind);

class Node {
public:
    NodeKind kind() const;

    // The value of a node of that kind; asking a node of another kind is a programming error.
    std::int64_t integer() const;
    bool boolean() const;
    std::string_view string() const;

    // The number of elements of an array or entries of a table.
    std::size_t size() const;
    // Element `index` of an array, index < size().
    Node element(std::size_t index) const;
    // The entry of a table under exactly this key (byte for byte), if there is one.
    std::optional<Node> find(std::string_view key) const;
    // The entries of a table, as key and value, in the order of their keys.
    std::vector<std::pair<std::string_view, Node>> entries() const;

private:
    friend class Document;
    explicit Node(const void* node) : node_(node) {}

    const void* node_;  // the parser's node
};

class Document {
public:
    // How deeply tables and arrays may nest, counted from the root table, which is level 0: a table
    // `[a]` is at level 1, and the array under `c` in `x = { c = [1] }` two levels below the table
    // that holds `x` (brinvex/src/toml/nesting.hpp). A configuration needs fewer than ten; the bound
    // keeps the parser's and the tree's recursion short whatever the text.
    static constexpr std::size_t max_depth = 64;

    // Parses a whole text. A syntax error, a key or table defined twice, a text that is not UTF-8 or
    // one nested deeper than max_depth gives the failure text.
    static Result<Document, std::string> parse(std::string_view text);

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    // The root table.
    Node root() const;

private:
    struct Parsed;
    explicit Document(std::unique_ptr<Parsed> parsed);

    std::unique_ptr<Parsed> parsed_;
};

}  // namespace brinvex::toml
