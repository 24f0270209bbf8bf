/*
 * Checks the kind and range of TOML nodes and builds the rejections for those that do not fit. A
 * check rejects with an empty path; each enclosing reader then calls within, so the path grows
 * from the innermost element outwards.
 */
#include "brinvex/src/toml/codec.hpp"

namespace brinvex::toml {

namespace {

// "keys" and "[1].dead_zone" give "keys[1].dead_zone".
std::string joined(std::string outer, const std::string& inner) {
    // An empty inner path adds no dot, so "keys" and "" give "keys".
    if (!inner.empty() && inner.front() != '[') {
        outer.push_back('.');
    }
    return outer + inner;
}

}  // namespace

Rejection Rejection::within(std::string_view field) && {
    path = joined(std::string(field), path);
    return std::move(*this);
}

Rejection Rejection::within(std::size_t index) && {
    path = joined("[" + std::to_string(index) + "]", path);
    return std::move(*this);
}

std::string Rejection::text() const { return path.empty() ? message : path + ": " + message; }

std::string expected_found(std::string_view expected, const Node& found) {
    std::string text = "expected ";
    text += expected;
    text += ", found ";
    // The value is shown because the kind may be right and only the range wrong, as with 300 for a
    // byte.
    if (found.kind() == NodeKind::integer) {
        text += "the integer " + std::to_string(found.integer());
    } else {
        text += kind_name(found.kind());
    }
    return text;
}

Read<std::uint64_t> read_unsigned(const Node& value, std::uint64_t max) {
    // The sign is tested before the cast, since -1 would become the largest 64-bit value and pass
    // a max of that size.
    if (value.kind() != NodeKind::integer || value.integer() < 0 ||
        static_cast<std::uint64_t>(value.integer()) > max) {
        return reject(expected_found("an integer from 0 to " + std::to_string(max), value));
    }
    return static_cast<std::uint64_t>(value.integer());
}

Read<bool> Codec<bool>::read(const Node& value) {
    if (value.kind() != NodeKind::boolean) {
        return reject(expected_found("true or false", value));
    }
    return value.boolean();
}

Read<std::size_t> array_size(const Node& value) {
    if (value.kind() != NodeKind::array) {
        return reject(expected_found("an array", value));
    }
    return value.size();
}

}  // namespace brinvex::toml
