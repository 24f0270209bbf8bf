#pragma once
// How deeply a TOML text nests its tables and arrays, found by a scan of the text before it is
// parsed: the parser and the tree it builds recurse once per level, so a text such as
// `[a.a.a. ...]` with a hundred thousand parts must be refused before it reaches them.
//
// The scan reads the text as the parser does, from after a byte-order mark at its start, and
// follows the lexical structure only: strings (all four forms), comments, table headers,
// keys (each dotted part one level) and the brackets and braces of values. For a text that parses,
// the level it finds for each table and array is at least the level the parser gives it (a header
// counts as if every part of its path were an array of tables); a text that does not parse may be
// judged by either, since the parser stops at its first fault, before anything deeper.

#include <cstddef>
#include <string_view>

namespace brinvex::toml {

// The deepest level of a table or array in `text` below the root table, which is level 0: a table
// `[a]` is at level 1, and so is the array in `a = [1]`. The scan stops as soon as it finds a level
// above `stop_above` and answers that level.
std::size_t nesting_level(std::string_view text, std::size_t stop_above);

}  // namespace brinvex::toml
