/*
 * Pulls CBOR items one at a time from a byte span, moving a shared position forward. read_head
 * decodes the start of an item, and the typed readers, the key reader and the skipping code build
 * on it. Arrays and maps are walked by calling enter, then next before each entry, then leave.
 * Functions report failure by returning false, with the reason kept in the reader, so a caller has
 * to stop at the first false.
 */
#include "brinvex/src/cbor/reader.hpp"

#include <algorithm>
#include <utility>

#include "brinvex/src/cbor/utf8.hpp"

namespace brinvex::cbor {

namespace {

// As a head this is major type 7 with additional information 31, which read_head turns into a
// Simple head with `indefinite` set.
constexpr std::uint8_t break_byte = 0xFF;
constexpr std::uint64_t bignum_tag = 2;
constexpr std::uint64_t negative_bignum_tag = 3;

}  // namespace

std::string describe(const Head& head) {
  switch (head.major) {
    case Major::Unsigned: return "unsigned integer " + std::to_string(head.argument);
    case Major::Negative: return "negative integer";
    case Major::ByteString: return "byte string";
    case Major::TextString: return "text string";
    case Major::Array: return "array";
    case Major::Map: return "map";
    case Major::Tag: return "tag " + std::to_string(head.argument);
    case Major::Simple: break;
  }
  if (head.indefinite) return "break";
  switch (head.info) {
    case 20: return "boolean false";
    case 21: return "boolean true";
    case 22: return "null";
    case 23: return "undefined";
    case 25:
    case 26:
    case 27: return "floating-point number";
    default: return "simple value " + std::to_string(head.argument);
  }
}

// Keeps the first error, so a later failure while unwinding can't hide the cause. The constant
// false lets callers write `return fail(...)`.
bool Reader::fail(std::string message, std::size_t at) {
  if (!failed_) {
    failed_ = true;
    error_ = Error{std::move(message), at};
  }
  return false;
}

bool Reader::read_head(Head& head) {
  if (pos_ >= data_.size()) return fail("unexpected end of data", pos_);
  head = Head{};
  head.offset = pos_;
  const std::uint8_t initial = data_[pos_++];
  // The top three bits are the major type, the low five the length code. For 0x19 0x01 0x2C that
  // is major 0 and info 25, so two bytes follow and the argument is 300.
  head.major = static_cast<Major>(initial >> 5);
  head.info = initial & 0x1F;
  if (head.info < 24) {
    head.argument = head.info;
  } else if (head.info <= 27) {
    const std::size_t length = std::size_t{1} << (head.info - 24);
    // Compares with the bytes left instead of adding to the position, so the test can't wrap
    // around.
    if (data_.size() - pos_ < length) return fail("unexpected end of data", data_.size());
    for (std::size_t i = 0; i < length; ++i) head.argument = (head.argument << 8) | data_[pos_ + i];
    pos_ += length;
    // The two-byte form is refused for values below 32, so 0xF8 0x14 (value 20) doesn't pass as
    // another spelling of false.
    if (head.major == Major::Simple && head.info == 24 && head.argument < 32) {
      return fail("malformed simple value " + std::to_string(head.argument), head.offset);
    }
  } else if (head.info < 31) {
    return fail("malformed item: reserved additional information " + std::to_string(head.info),
                head.offset);
  } else {
    // Info 31 opens an indefinite string, array or map, or is the break for Simple; integers and
    // tags have no such form.
    if (head.major == Major::Unsigned || head.major == Major::Negative || head.major == Major::Tag) {
      return fail("malformed item: indefinite length on " + describe(head), head.offset);
    }
    head.indefinite = true;
  }
  return true;
}

// Drops any run of tags before the item. A break is an error here, so code that may meet a closing
// break has to peek at the byte first, as next does.
bool Reader::read_item_head(Head& head) {
  do {
    if (!read_head(head)) return false;
  } while (head.major == Major::Tag);
  if (head.is_break()) return fail("unexpected break", head.offset);
  return true;
}

bool Reader::take(std::uint64_t length, std::span<const std::uint8_t>& bytes) {
  // The length comes from the input as 64 bits. Testing it against the bytes left before the casts
  // below means they can't cut it short.
  if (data_.size() - pos_ < length) return fail("unexpected end of data", data_.size());
  bytes = data_.subspan(pos_, static_cast<std::size_t>(length));
  pos_ += static_cast<std::size_t>(length);
  return true;
}

// Accepts a plain integer or a tag 2 bignum, up to `max`; other tags except 3 are skipped. Tag 2
// holding the bytes 01 00 reads as 256. `value` is written on success alone.
bool Reader::read_unsigned(std::uint64_t max, std::uint64_t& value) {
  Head head;
  for (;;) {
    if (!read_head(head)) return false;
    if (head.major != Major::Tag) break;
    if (head.argument == bignum_tag) return read_bignum(max, value);
    if (head.argument == negative_bignum_tag) return fail("negative bignum", head.offset);
  }
  if (head.is_break()) return fail("unexpected break", head.offset);
  if (head.major == Major::Negative) return fail("negative integer", head.offset);
  if (head.major != Major::Unsigned) {
    return fail("expected unsigned integer, found " + describe(head), head.offset);
  }
  if (head.argument > max) {
    return fail("integer " + std::to_string(head.argument) + " out of range (at most " +
                    std::to_string(max) + ")",
                head.offset);
  }
  value = head.argument;
  return true;
}

bool Reader::read_bignum(std::uint64_t max, std::uint64_t& value) {
  Head head;
  if (!read_head(head)) return false;
  if (head.major != Major::ByteString) {
    return fail("bignum must hold a byte string, found " + describe(head), head.offset);
  }
  std::uint64_t result = 0;
  bool out_of_range = false;
  auto add = [&](std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) {
      if (out_of_range) return;
      // True when result * 256 + b would exceed `max`, worked out without overflowing; testing b >
      // max first keeps max - b from wrapping. With max 255 and bytes 01 00, the second step finds
      // 1 > 255 / 256 = 0 and stops. Leading zero bytes do no harm.
      if (b > max || result > (max - b) / 256) {
        out_of_range = true;
        return;
      }
      result = result * 256 + b;
    }
  };
  std::span<const std::uint8_t> bytes;
  if (!head.indefinite) {
    if (!take(head.argument, bytes)) return false;
    add(bytes);
  } else {
    for (;;) {
      if (pos_ >= data_.size()) return fail("unexpected end of data", pos_);
      if (data_[pos_] == break_byte) {
        ++pos_;
        break;
      }
      Head chunk;
      if (!read_head(chunk)) return false;
      // Chunks come from read_head, not read_item_head, so a tagged chunk is rejected here along
      // with nested indefinite ones.
      if (chunk.major != Major::ByteString || chunk.indefinite) {
        return fail("malformed byte string chunk: " + describe(chunk), chunk.offset);
      }
      if (!take(chunk.argument, bytes)) return false;
      add(bytes);
    }
  }
  // Tested after the whole string is consumed, so truncated data or a bad chunk is reported ahead
  // of the range error.
  if (out_of_range) {
    return fail("bignum out of range (at most " + std::to_string(max) + ")", head.offset);
  }
  value = result;
  return true;
}

bool Reader::read_bool(bool& value) {
  Head head;
  if (!read_item_head(head)) return false;
  // Just the two boolean simple values count; an integer 0 or 1 is an error.
  if (head.major == Major::Simple && (head.info == 20 || head.info == 21)) {
    value = head.info == 21;
    return true;
  }
  return fail("expected boolean, found " + describe(head), head.offset);
}

// The returned key is a view into the input, not a copy.
bool Reader::read_key(std::span<const std::uint8_t>& key) {
  Head head;
  if (!read_item_head(head)) return false;
  if (head.major != Major::TextString && head.major != Major::ByteString) {
    return fail("expected key (text or byte string), found " + describe(head), head.offset);
  }
  if (head.indefinite) return fail("key of indefinite length", head.offset);
  // Comes before take, so a huge declared length is reported as a long key and not as missing
  // data.
  if (head.argument > max_key_length) {
    return fail("key longer than " + std::to_string(max_key_length) + " bytes", head.offset);
  }
  if (!take(head.argument, key)) return false;
  if (head.major == Major::TextString && !is_valid_utf8(key)) {
    return fail("key is not valid UTF-8", head.offset);
  }
  return true;
}

// Expects `head` to be read already. Fills `out` from the start of the string and consumes the
// rest: with room for 4 bytes and chunks of 3 and 3, it copies 3, then 1, and drops 2.
bool Reader::read_byte_string_prefix(const Head& head, std::span<std::uint8_t> out) {
  std::uint64_t total = 0;
  auto copy = [&](std::span<const std::uint8_t> bytes) {
    // `total` also counts dropped bytes and can pass out.size(); without this test the subtraction
    // would wrap.
    if (total < out.size()) {
      const std::size_t wanted = out.size() - static_cast<std::size_t>(total);
      const std::size_t n = std::min(wanted, bytes.size());
      std::copy_n(bytes.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(total));
    }
    total += bytes.size();
  };
  std::span<const std::uint8_t> bytes;
  if (!head.indefinite) {
    // A short definite string fails before anything is copied, whereas a short chunked one is
    // noticed after its bytes are in `out`.
    if (head.argument < out.size()) {
      return fail("byte string of " + std::to_string(head.argument) + " bytes, expected at least " +
                      std::to_string(out.size()),
                  head.offset);
    }
    if (!take(head.argument, bytes)) return false;
    copy(bytes);
    return true;
  }
  for (;;) {
    if (pos_ >= data_.size()) return fail("unexpected end of data", pos_);
    if (data_[pos_] == break_byte) {
      ++pos_;
      break;
    }
    Head chunk;
    if (!read_head(chunk)) return false;
    if (chunk.major != Major::ByteString || chunk.indefinite) {
      return fail("malformed byte string chunk: " + describe(chunk), chunk.offset);
    }
    if (!take(chunk.argument, bytes)) return false;
    copy(bytes);
  }
  if (total < out.size()) {
    return fail("byte string of " + std::to_string(total) + " bytes, expected at least " +
                    std::to_string(out.size()),
                head.offset);
  }
  return true;
}

bool Reader::skip_item() {
  Head head;
  if (!read_item_head(head)) return false;
  return skip_content(head);
}

// Recurses through skip_item for nested items; the budget taken in enter bounds the depth.
bool Reader::skip_content(const Head& head) {
  switch (head.major) {
    case Major::Unsigned:
    case Major::Negative:
      return true;
    case Major::ByteString:
    case Major::TextString:
      return skip_string(head);
    case Major::Array:
    case Major::Map: {
      Container container;
      if (!enter(head, container)) return false;
      // A map entry is a key and a value. next looks for the break before the key, so a break in
      // place of the value fails in read_item_head.
      const int items_per_entry = head.major == Major::Map ? 2 : 1;
      for (;;) {
        bool more = false;
        if (!next(container, more)) return false;
        if (!more) break;
        for (int i = 0; i < items_per_entry; ++i) {
          if (!skip_item()) return false;
        }
      }
      leave();
      return true;
    }
    case Major::Tag:
      break;  // read_item_head never leaves a tag
    case Major::Simple:
      // Booleans, null, undefined and floats have no content left to skip: read_head already
      // consumed a float's bytes as its argument.
      if ((head.info >= 20 && head.info <= 23) || (head.info >= 25 && head.info <= 27)) return true;
      return fail("unsupported " + describe(head), head.offset);
  }
  return fail("unexpected " + describe(head), head.offset);
}

bool Reader::skip_string(const Head& head) {
  auto check = [&](const Head& piece, std::span<const std::uint8_t> bytes) {
    // Each text chunk is checked by itself, so a character split across two chunks is rejected.
    if (piece.major == Major::TextString && !is_valid_utf8(bytes)) {
      return fail("text string is not valid UTF-8", piece.offset);
    }
    return true;
  };
  std::span<const std::uint8_t> bytes;
  if (!head.indefinite) return take(head.argument, bytes) && check(head, bytes);
  for (;;) {
    if (pos_ >= data_.size()) return fail("unexpected end of data", pos_);
    if (data_[pos_] == break_byte) {
      ++pos_;
      return true;
    }
    Head chunk;
    if (!read_head(chunk)) return false;
    if (chunk.major != head.major || chunk.indefinite) {
      return fail("malformed " + describe(head) + " chunk: " + describe(chunk), chunk.offset);
    }
    if (!take(chunk.argument, bytes) || !check(chunk, bytes)) return false;
  }
}

bool Reader::enter(const Head& head, Container& container) {
  if (budget_ == 0) {
    return fail("nesting deeper than " + std::to_string(nesting_budget) + " levels", head.offset);
  }
  --budget_;
  container.indefinite = head.indefinite;
  // Counts entries, not items: a map of 3 pairs starts at 3.
  container.remaining = head.argument;
  return true;
}

// Tells whether another entry follows and, for an indefinite container, consumes the closing
// break. A declared count larger than the data isn't noticed here; reading the missing entry fails
// instead.
bool Reader::next(Container& container, bool& more) {
  if (container.indefinite) {
    if (pos_ >= data_.size()) return fail("unexpected end of data", pos_);
    more = data_[pos_] != break_byte;
    if (!more) ++pos_;
    return true;
  }
  more = container.remaining > 0;
  if (more) --container.remaining;
  return true;
}

}  // namespace brinvex::cbor
