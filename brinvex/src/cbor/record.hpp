#pragma once
// Device configuration records as CBOR maps, declared once per record type and encoded and
// decoded from that one declaration.
//
// A record type lists its fields, in the order they are written, and names itself for errors:
//
//   struct KeyRTConfig {
//     std::uint8_t p = 0;
//     bool e = false;
//     static constexpr std::string_view cbor_name = "KeyRTConfig";
//     static constexpr auto cbor_fields = std::make_tuple(brinvex::cbor::field("p", &KeyRTConfig::p),
//                                                         brinvex::cbor::field("e", &KeyRTConfig::e));
//   };
//
// Field values may be unsigned integers (held to their width), bool, other records, and
// std::array of any of these. brinvex::cbor::byte_table(key, member) declares a
// std::array<std::uint8_t, N> that the reader also takes as a byte string of at least N bytes.
//
// Writing: one definite-length map with the keys in declaration order as text strings, shortest
// integer heads, F4/F5 for booleans, definite arrays; nothing else. It cannot fail.
//
// Reading: one item from the start of the data (bytes after it are ignored); keys in any order,
// each exactly once; keys outside the record skipped with their values; definite or indefinite
// maps and arrays. An array field needs at least N elements: the first N are read and any further
// ones skipped (they must still be well-formed). The first error ends the read and no record is
// returned. The rules in detail are those of Reader (reader.hpp).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "brinvex/src/cbor/error.hpp"
#include "brinvex/src/cbor/reader.hpp"
#include "brinvex/src/cbor/writer.hpp"
#include "common/result.hpp"

namespace brinvex::cbor {

// One field of a record: its map key and the member holding it.
template <class R, class M>
struct Field {
  std::string_view key;
  M R::*member;
  // std::array<std::uint8_t, N> that also reads from a byte string.
  bool takes_byte_string = false;
};

template <class R, class M>
constexpr Field<R, M> field(std::string_view key, M R::*member) {
  return Field<R, M>{key, member, false};
}

template <class R, std::size_t N>
constexpr Field<R, std::array<std::uint8_t, N>> byte_table(std::string_view key,
                                                           std::array<std::uint8_t, N> R::*member) {
  return Field<R, std::array<std::uint8_t, N>>{key, member, true};
}

template <class T>
concept Record = requires {
  { T::cbor_name } -> std::convertible_to<std::string_view>;
  std::tuple_size<std::remove_cvref_t<decltype(T::cbor_fields)>>::value;
};

namespace detail {

template <class T>
struct ArrayTraits : std::false_type {};
template <class E, std::size_t N>
struct ArrayTraits<std::array<E, N>> : std::true_type {
  using element = E;
  static constexpr std::size_t size = N;
};

template <class T>
concept UnsignedField = std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>;

template <class T>
inline constexpr bool unsupported_value = false;

template <Record T>
constexpr std::size_t field_count = std::tuple_size_v<std::remove_cvref_t<decltype(T::cbor_fields)>>;

template <Record T>
constexpr auto field_keys() {
  return std::apply(
      [](const auto&... fields) { return std::array<std::string_view, sizeof...(fields)>{fields.key...}; },
      T::cbor_fields);
}

template <Record T>
constexpr bool keys_are_unique() {
  constexpr auto keys = field_keys<T>();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (std::size_t j = i + 1; j < keys.size(); ++j) {
      if (keys[i] == keys[j]) return false;
    }
  }
  return true;
}

template <Record T>
void write_record(Bytes& out, const T& record);

template <class T>
void write_value(Bytes& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    write_bool(out, value);
  } else if constexpr (UnsignedField<T>) {
    write_unsigned(out, value);
  } else if constexpr (Record<T>) {
    write_record(out, value);
  } else if constexpr (ArrayTraits<T>::value) {
    write_array_head(out, ArrayTraits<T>::size);
    for (const auto& element : value) write_value(out, element);
  } else {
    static_assert(unsupported_value<T>, "no CBOR form for this field type");
  }
}

template <Record T>
void write_record(Bytes& out, const T& record) {
  static_assert(keys_are_unique<T>(), "two fields of a record share a key");
  write_map_head(out, field_count<T>);
  std::apply(
      [&](const auto&... fields) {
        ((write_text(out, fields.key), write_value(out, record.*(fields.member))), ...);
      },
      T::cbor_fields);
}

template <Record T>
bool read_record(Reader& reader, T& record);

template <class T>
bool read_value(Reader& reader, T& value, bool takes_byte_string);

template <class E, std::size_t N>
bool read_array(Reader& reader, std::array<E, N>& value, bool takes_byte_string) {
  Head head;
  if (!reader.read_item_head(head)) return false;
  if constexpr (std::is_same_v<E, std::uint8_t>) {
    if (takes_byte_string && head.major == Major::ByteString) {
      return reader.read_byte_string_prefix(head, std::span<std::uint8_t>(value));
    }
  }
  if (head.major != Major::Array) {
    return reader.fail("expected array of " + std::to_string(N) + ", found " + describe(head),
                       head.offset);
  }
  Container container;
  if (!reader.enter(head, container)) return false;
  for (std::size_t i = 0; i < N; ++i) {
    bool more = false;
    if (!reader.next(container, more)) return false;
    if (!more) {
      return reader.fail("array of " + std::to_string(i) + " elements, expected " + std::to_string(N),
                         head.offset);
    }
    if (!read_value(reader, value[i], false)) return false;
  }
  for (;;) {
    bool more = false;
    if (!reader.next(container, more)) return false;
    if (!more) break;
    if (!reader.skip_item()) return false;
  }
  reader.leave();
  return true;
}

template <class T>
bool read_value(Reader& reader, T& value, bool takes_byte_string) {
  if constexpr (std::is_same_v<T, bool>) {
    return reader.read_bool(value);
  } else if constexpr (UnsignedField<T>) {
    std::uint64_t number = 0;
    if (!reader.read_unsigned(std::numeric_limits<T>::max(), number)) return false;
    value = static_cast<T>(number);
    return true;
  } else if constexpr (Record<T>) {
    return read_record(reader, value);
  } else if constexpr (ArrayTraits<T>::value) {
    return read_array(reader, value, takes_byte_string);
  } else {
    static_assert(unsupported_value<T>, "no CBOR form for this field type");
  }
}

template <Record T, std::size_t... I>
bool read_field_at(Reader& reader, T& record, std::size_t index, std::index_sequence<I...>) {
  bool ok = false;
  static_cast<void>(
      ((index == I && (ok = read_value(reader, record.*(std::get<I>(T::cbor_fields).member),
                                       std::get<I>(T::cbor_fields).takes_byte_string),
                       true)) ||
       ...));
  return ok;
}

template <Record T>
bool read_record(Reader& reader, T& record) {
  static_assert(keys_are_unique<T>(), "two fields of a record share a key");
  constexpr std::size_t count = field_count<T>;
  constexpr auto keys = field_keys<T>();
  const std::string_view name = T::cbor_name;

  Head head;
  if (!reader.read_item_head(head)) return false;
  if (head.major != Major::Map) {
    return reader.fail("expected struct " + std::string(name) + ", found " + describe(head),
                       head.offset);
  }
  Container container;
  if (!reader.enter(head, container)) return false;
  std::array<bool, count> seen{};
  for (;;) {
    bool more = false;
    if (!reader.next(container, more)) return false;
    if (!more) break;
    const std::size_t key_offset = reader.offset();
    std::span<const std::uint8_t> key;
    if (!reader.read_key(key)) return false;
    std::size_t index = 0;
    while (index < count &&
           !std::equal(key.begin(), key.end(), keys[index].begin(), keys[index].end(),
                       [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); })) {
      ++index;
    }
    if (index == count) {
      if (!reader.skip_item()) return false;
      continue;
    }
    if (seen[index]) {
      return reader.fail("duplicate field `" + std::string(keys[index]) + "` in struct " + std::string(name),
                         key_offset);
    }
    seen[index] = true;
    if (!read_field_at(reader, record, index, std::make_index_sequence<count>{})) return false;
  }
  reader.leave();
  for (std::size_t i = 0; i < count; ++i) {
    if (!seen[i]) {
      return reader.fail("missing field `" + std::string(keys[i]) + "` in struct " + std::string(name),
                         reader.offset());
    }
  }
  return true;
}

}  // namespace detail

// Appends the record's CBOR form to `out`.
template <Record T>
void encode_into(Bytes& out, const T& record) {
  detail::write_record(out, record);
}

// The record's CBOR form as a new byte vector.
template <Record T>
Bytes encode(const T& record) {
  Bytes out;
  detail::write_record(out, record);
  return out;
}

// Reads one record from the start of `data`; bytes after it are ignored.
template <Record T>
Result<T, Error> decode(std::span<const std::uint8_t> data) {
  static_assert(std::is_default_constructible_v<T>, "a record must be default-constructible");
  T record{};
  Reader reader(data);
  if (!detail::read_record(reader, record)) return make_unexpected(reader.error());
  return record;
}

}  // namespace brinvex::cbor
