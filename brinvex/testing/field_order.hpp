#pragma once
// Tests that pin which field each written key of a record belongs to, so that two fields of one type
// swapped in a field table, a debug-name list or a record's declaration cannot pass unnoticed (a
// round trip would not see it, nor would an example whose two fields hold the same value).
//
// Each case sets one field alone, by its member name in the test, to a value other than its zero;
// the record must then be written with its keys in the order of the cases, and only the entry under
// the case's key may differ from the record at zero:
//
//     field_order::expect_json_fields<Rgb>({
//         {"red", [](Rgb& c) { c.red = 1; }},
//         {"green", [](Rgb& c) { c.green = 1; }},
//         {"blue", [](Rgb& c) { c.blue = 1; }},
//     });
//
// For a CBOR record the key is its CBOR key; a record with a debug text lists its debug names too,
// which must then come in the same order ({"kf", "KalmanFilter", setter}).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "brinvex/src/cbor/reader.hpp"
#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/json/json.hpp"

namespace field_order {

template <class T>
struct FieldCase {
    std::string key;
    std::string debug_name;  // empty where the record has no debug text
    std::function<void(T&)> set;

    FieldCase(std::string k, std::function<void(T&)> s) : key(std::move(k)), set(std::move(s)) {}
    FieldCase(std::string k, std::string d, std::function<void(T&)> s)
        : key(std::move(k)), debug_name(std::move(d)), set(std::move(s)) {}
};

// The key and the written value of each entry, in written order.
using Entries = std::vector<std::pair<std::string, std::string>>;

inline Entries json_entries(const std::string& text) {
    Entries out;
    const auto parsed = nlohmann::ordered_json::parse(text);
    for (const auto& [key, value] : parsed.items()) {
        out.emplace_back(key, value.dump());
    }
    return out;
}

// The entries of the CBOR map at the start of `bytes`, each value as its bytes.
inline Entries cbor_entries(std::span<const std::uint8_t> bytes) {
    Entries out;
    brinvex::cbor::Reader reader(bytes);
    brinvex::cbor::Head head;
    brinvex::cbor::Container map;
    if (!reader.read_item_head(head) || !reader.enter(head, map)) {
        ADD_FAILURE() << "no CBOR map";
        return out;
    }
    for (;;) {
        bool more = false;
        std::span<const std::uint8_t> key;
        if (!reader.next(map, more) || !more || !reader.read_key(key)) break;
        const std::size_t start = reader.offset();
        if (!reader.skip_item()) break;
        out.emplace_back(std::string(key.begin(), key.end()),
                         std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(reader.offset())));
    }
    return out;
}

template <class T>
void expect_fields(const std::vector<FieldCase<T>>& cases, const std::function<Entries(const T&)>& entries_of) {
    const Entries zero = entries_of(T{});
    std::vector<std::string> keys;
    for (const auto& entry : zero) keys.push_back(entry.first);
    std::vector<std::string> expected_keys;
    for (const auto& c : cases) expected_keys.push_back(c.key);
    ASSERT_EQ(keys, expected_keys) << "written keys";
    for (const auto& c : cases) {
        T value{};
        c.set(value);
        const Entries set = entries_of(value);
        ASSERT_EQ(set.size(), zero.size()) << c.key;
        for (std::size_t i = 0; i < zero.size(); ++i) {
            const bool changed = set[i].second != zero[i].second;
            if (zero[i].first == c.key) {
                EXPECT_TRUE(changed) << "`" << c.key << "` did not change when its field was set";
            } else {
                EXPECT_FALSE(changed) << "`" << zero[i].first << "` changed when the field of `" << c.key << "` was set";
            }
        }
    }
}

template <class T>
void expect_json_fields(const std::vector<FieldCase<T>>& cases) {
    expect_fields<T>(cases, [](const T& value) { return json_entries(brinvex::json::write(value)); });
}

template <brinvex::cbor::Record T>
void expect_cbor_fields(const std::vector<FieldCase<T>>& cases) {
    expect_fields<T>(cases, [](const T& value) { return cbor_entries(brinvex::cbor::encode(value)); });
    if constexpr (requires { T::debug_names; }) {
        std::vector<std::string> names(T::debug_names.begin(), T::debug_names.end());
        std::vector<std::string> expected;
        for (const auto& c : cases) expected.push_back(c.debug_name);
        EXPECT_EQ(names, expected) << "debug names";
    }
}

// One field of an interface record alone, and the same field of the device record it converts to.
template <class T, class Raw>
struct ConversionCase {
    std::string name;
    std::function<void(T&)> set;
    std::function<void(Raw&)> set_raw;
};

// Each field set alone converts to the device record of the zero value with only its own field
// changed, and that record converts back to it.
template <class T, class Raw, class ToRaw, class FromRaw>
void expect_conversion_fields(const std::vector<ConversionCase<T, Raw>>& cases, ToRaw to_raw, FromRaw from_raw) {
    for (const auto& c : cases) {
        T value{};
        c.set(value);
        Raw stored = to_raw(T{});
        c.set_raw(stored);
        EXPECT_TRUE(to_raw(value) == stored) << c.name << " to the device record";
        EXPECT_TRUE(from_raw(stored) == value) << c.name << " from the device record";
    }
}

// The interface side of conversion cases, for expect_json_fields.
template <class T, class Raw>
std::vector<FieldCase<T>> interface_side(const std::vector<ConversionCase<T, Raw>>& cases) {
    std::vector<FieldCase<T>> out;
    for (const auto& c : cases) out.emplace_back(c.name, c.set);
    return out;
}

}  // namespace field_order
