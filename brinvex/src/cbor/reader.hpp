#pragma once
// A bounded, non-allocating reader over one CBOR input, with the rules the device records are
// read by: tags are skipped in front of items (except the bignum tags an integer field takes),
// keys are definite text or byte strings of at most 4096 bytes, skipped values must be
// well-formed (valid UTF-8 text, only the simple values false/true/null/undefined, floats
// allowed), and every array or map entered takes one level of a 256-level budget, so nothing
// recurses without bound. Nothing is ever read past the end of the input.
//
// Every operation returns false on failure; the first failure is kept in error() and ends the
// read (callers return at once).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "brinvex/src/cbor/error.hpp"
#include "brinvex/src/cbor/writer.hpp"

namespace brinvex::cbor {

struct Head {
  Major major = Major::Unsigned;
  std::uint8_t info = 0;        // the low five bits of the initial byte
  std::uint64_t argument = 0;   // value, length, count, tag number or simple value
  bool indefinite = false;      // info 31: indefinite string/array/map, or the break byte
  std::size_t offset = 0;       // where the initial byte is

  bool is_break() const { return major == Major::Simple && indefinite; }
};

// What kind of item a head starts, for error texts ("text string", "map", "boolean", ...).
std::string describe(const Head& head);

// An array or map being read: the entries left of a definite one, or an indefinite one that ends
// at its break byte.
struct Container {
  bool indefinite = false;
  std::uint64_t remaining = 0;
};

class Reader {
 public:
  static constexpr std::size_t max_key_length = 4096;
  static constexpr unsigned nesting_budget = 256;

  explicit Reader(std::span<const std::uint8_t> data) noexcept : data_(data) {}

  std::size_t offset() const { return pos_; }
  const Error& error() const { return error_; }

  // Records the first failure; always returns false.
  bool fail(std::string message, std::size_t at);

  // The head of the next item, tags in front of it skipped. A break byte here is an error.
  bool read_item_head(Head& head);

  // An unsigned integer of at most `max`: any head length, or a bignum (tag 2 and a byte string).
  bool read_unsigned(std::uint64_t max, std::uint64_t& value);
  // Only the simple values false and true.
  bool read_bool(bool& value);
  // A map key: a definite text (valid UTF-8) or byte string of at most max_key_length bytes; the
  // returned view points into the input.
  bool read_key(std::span<const std::uint8_t>& key);
  // The first out.size() bytes of a byte string whose head was read, which must hold at least
  // that many; the rest of it is consumed.
  bool read_byte_string_prefix(const Head& head, std::span<std::uint8_t> out);

  // Reads and discards the next item, whatever it is, checking that it is well-formed.
  bool skip_item();

  // Enters the array or map whose head was read, taking one level of the budget.
  bool enter(const Head& head, Container& container);
  // Whether another element (map: entry) follows; consumes the break byte of an indefinite one.
  bool next(Container& container, bool& more);
  // Leaves the container entered last, giving its level back.
  void leave() { ++budget_; }

 private:
  bool read_head(Head& head);
  bool take(std::uint64_t length, std::span<const std::uint8_t>& bytes);
  bool skip_content(const Head& head);
  bool skip_string(const Head& head);
  bool read_bignum(std::uint64_t max, std::uint64_t& value);

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  unsigned budget_ = nesting_budget;
  bool failed_ = false;
  Error error_;
};

}  // namespace brinvex::cbor
