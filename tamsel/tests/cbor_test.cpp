/*
 * Pins the device record's CBOR bytes and checks how the decoder treats reordered, unknown,
 * missing, repeated and wrongly typed entries. The first tests compare the encoder with hand-typed
 * bytes. After that, entries_of and map_of rebuild a record entry by entry, one test proves the
 * result equal to the encoder's, and the decode table edits the entry list before joining it. The
 * last test passes records between the current and the older form.
 */
#include "tamsel/src/cbor.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tamsel/src/conversions.hpp"

namespace tamsel::cbor {
namespace {

using brinvex::cbor::write_array_head;
using brinvex::cbor::write_bool;
using brinvex::cbor::write_map_head;
using brinvex::cbor::write_text;
using brinvex::cbor::write_unsigned;

// The two vectors must be different objects, since inserting a vector's own range into itself is
// undefined.
void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Typed by hand so that the encoder is not checked against itself. The last byte is the boolean,
// which the "e as 1" case replaces.
const Bytes kDefaultKey = {0xA5, 0x61, 0x70, 0x10, 0x61, 0x72, 0x10, 0x61, 0x64,
                           0x18, 0x1E, 0x62, 0x72, 0x64, 0x00, 0x61, 0x65, 0xF5};
const Bytes kEmptySlot = {0xA2, 0x61, 0x31, 0x00, 0x61, 0x32, 0x00};

TEST(KeyboardCbor, KeyAndSlotExamples) {
    Bytes key;
    encode_key(key, KeyRTConfig{16, 16, 30, 0, true});
    EXPECT_EQ(key, kDefaultKey);

    Bytes pair;
    encode_socd_pair(pair, SOCDPairConfig{3, 5});
    EXPECT_EQ(pair, (Bytes{0xA2, 0x61, 0x31, 0x03, 0x61, 0x32, 0x05}));
    // encode_socd_pair appends to its buffer, so the first pair has to be cleared away.
    pair.clear();
    encode_socd_pair(pair, SOCDPairConfig{});
    EXPECT_EQ(pair, kEmptySlot);

    auto back = KeyRTConfig::deserialize_cbor(kDefaultKey);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (KeyRTConfig{16, 16, 30, 0, true}));
}

// The default layout typed out as tag/code bytes, independently of the key-code names.
Bytes expected_default_keymap() {
    const std::uint8_t normal_codes[64] = {
        0x29, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2D, 0x2E, 0x2A, 0x2B, 0x14,
        0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13, 0x2F, 0x30, 0x31, 0x39, 0x04, 0x16, 0x07,
        0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x33, 0x34, 0x28, 0xE1, 0x1D, 0x1B, 0x06, 0x19, 0x05, 0x11,
        0x10, 0x36, 0x37, 0x38, 0xE5, 0x52, 0x4C, 0xE0, 0xE3, 0xE2, 0x2C, 0xE6, 0x01, 0x50, 0x51, 0x4F};
    // Four blocks of 64: normal tags, normal codes, Fn tags, Fn codes. Key k therefore uses
    // indices k, 64 + k, 128 + k and 192 + k. Fn entries that are not set below stay 0/0, which
    // converts to no binding.
    std::uint8_t km[256] = {};
    for (int i = 0; i < 64; ++i) {
        km[i] = 1;
        km[64 + i] = normal_codes[i];
    }
    // Only the tag changes here: the table already holds 0x01 for key 60, which now reads as the
    // custom number.
    km[60] = 2;  // Custom 1
    km[128 + 0] = 1;
    km[192 + 0] = 0x35;
    for (int i = 1; i <= 12; ++i) {
        km[128 + i] = 1;
        // Key 1 gets 0x3A and key 12 gets 0x45.
        km[192 + i] = static_cast<std::uint8_t>(0x39 + i);  // F1..F12
    }
    // Key index, then tag and code; tag 1 is keyboard, 2 custom, 4 media. The entry for key 35
    // sets km[163] to 4 and km[227] to 182.
    const std::pair<int, std::pair<std::uint8_t, std::uint8_t>> fn[] = {
        {24, {1, 0x46}}, {25, {1, 0x4A}}, {26, {1, 0x4D}}, {35, {4, 182}}, {36, {4, 205}}, {37, {4, 181}},
        {48, {4, 226}},  {49, {4, 234}},  {50, {4, 233}},  {53, {1, 0x4B}}, {56, {2, 2}},   {62, {1, 0x4E}}};
    for (const auto& [key, tc] : fn) {
        km[128 + key] = tc.first;
        km[192 + key] = tc.second;
    }
    Bytes out;
    for (std::uint8_t v : km) {
        // CBOR holds integers below 24 in the head byte itself and puts 0x18 before larger
        // one-byte values: tag 1 stays one byte, code 0x29 becomes 0x18 0x29. The table's encoded
        // length thus depends on its contents.
        if (v >= 24) out.push_back(0x18);
        out.push_back(v);
    }
    return out;
}

TEST(KeyboardCbor, DefaultRecordBytes) {
    Bytes expected = {0xAB, 0x62, 0x6B, 0x73, 0x98, 0x40};
    for (int k = 0; k < 64; ++k) append(expected, kDefaultKey);
    // A length of 256 does not fit in one byte, so this array head carries two length bytes.
    append(expected, {0x62, 0x6B, 0x6D, 0x99, 0x01, 0x00});
    append(expected, expected_default_keymap());
    append(expected, {0x63, 0x6A, 0x65, 0x74, 0x18, 0x78, 0x62, 0x68, 0x72, 0xF5, 0x62, 0x6B, 0x70, 0xF5,
                      0x62, 0x61, 0x63, 0xF5, 0x62, 0x68, 0x66, 0x01, 0x62, 0x6D, 0x62, 0x18, 0x32,
                      0x61, 0x63, 0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 0x63, 0x73, 0x70, 0x63, 0x00, 0x62, 0x73, 0x6F, 0x85});
    for (int s = 0; s < 5; ++s) append(expected, kEmptySlot);

    const Bytes encoded = encode_device(config::default_raw_device());
    EXPECT_EQ(encoded, expected);
    // The lower bound is the length when the numbers take one byte each, apart from the five-byte
    // colour word: 64 keys of 17 bytes and a table of 256 are 1344, and the rest adds 88. The
    // upper bound gives key values, table entries, hf, mb and slot keys two bytes and jet three,
    // while spc, at most 5, stays at one: 1344 for the keys, 512 for the table and 102 for the
    // rest.
    EXPECT_GE(encoded.size(), 1432u);
    EXPECT_LE(encoded.size(), 1958u);

    auto back = decode_device(encoded);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, config::default_raw_device());
}

TEST(KeyboardCbor, IntegerHeadsAreShortest) {
    Device d;
    d.hf = 23;
    d.jet = 256;
    d.c = 0xFF000000U;
    const Bytes small = encode_device(d);
    // Searches the whole record, so each needle starts with the field's encoded key to tie the
    // number to that field.
    const auto contains = [](const Bytes& hay, const Bytes& needle) {
        return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
    };
    // 23 is the largest value that fits in the head byte; 24, tried below, needs 0x18 and a second
    // byte.
    EXPECT_TRUE(contains(small, {0x62, 0x68, 0x66, 0x17}));
    EXPECT_TRUE(contains(small, {0x63, 0x6A, 0x65, 0x74, 0x19, 0x01, 0x00}));
    EXPECT_TRUE(contains(small, {0x61, 0x63, 0x1A, 0xFF, 0x00, 0x00, 0x00}));
    d.hf = 24;
    EXPECT_TRUE(contains(encode_device(d), {0x62, 0x68, 0x66, 0x18, 0x18}));

    // spc 0 and five empty slots close the record.
    Bytes tail = {0x63, 0x73, 0x70, 0x63, 0x00, 0x62, 0x73, 0x6F, 0x85};
    for (int s = 0; s < 5; ++s) append(tail, kEmptySlot);
    ASSERT_GE(small.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), small.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

TEST(KeyboardCbor, OldRecordIsTheFirstNineEntries) {
    const Device current = config::default_raw_device();
    DeviceOld old;
    old.ks = current.ks;
    old.km = current.km;
    old.jet = current.jet;
    old.hr = current.hr;
    old.kp = current.kp;
    old.ac = current.ac;
    old.hf = current.hf;
    old.mb = current.mb;
    old.c = current.c;
    const Bytes full = encode_device(current);
    const Bytes encoded = encode_device_old(old);
    // Nine entries, against the eleven of the current form. The differing map head is why the
    // comparison below starts at byte 1.
    ASSERT_EQ(encoded[0], 0xA9);
    // Everything after the map head up to and including the colour word is shared.
    const std::size_t shared = encoded.size() - 1;
    // This form of std::equal takes its length from the first range, so the current record must be
    // at least as long, which its two extra entries ensure.
    EXPECT_TRUE(std::equal(encoded.begin() + 1, encoded.end(), full.begin() + 1));
    EXPECT_EQ(full[1 + shared], 0x63);  // "spc" follows in the current form
}

// A record's map entries, built one by one so that tests can reorder, drop, repeat or alter them.
struct Entry {
    Bytes key;
    Bytes value;
};

Bytes text_key(const std::string& key) {
    Bytes out;
    write_text(out, key);
    return out;
}

// Follows the encoder's field order; any other order would break the byte comparison with
// encode_device.
std::vector<Entry> entries_of(const Device& d) {
    std::vector<Entry> e;
    auto add = [&](const std::string& key, const std::function<void(Bytes&)>& write) {
        Entry entry{text_key(key), {}};
        write(entry.value);
        e.push_back(std::move(entry));
    };
    add("ks", [&](Bytes& o) {
        write_array_head(o, d.ks.size());
        for (const auto& k : d.ks) encode_key(o, k);
    });
    add("km", [&](Bytes& o) {
        write_array_head(o, d.km.size());
        for (auto v : d.km) write_unsigned(o, v);
    });
    add("jet", [&](Bytes& o) { write_unsigned(o, d.jet); });
    add("hr", [&](Bytes& o) { write_bool(o, d.hr); });
    add("kp", [&](Bytes& o) { write_bool(o, d.kp); });
    add("ac", [&](Bytes& o) { write_bool(o, d.ac); });
    add("hf", [&](Bytes& o) { write_unsigned(o, d.hf); });
    add("mb", [&](Bytes& o) { write_unsigned(o, d.mb); });
    add("c", [&](Bytes& o) { write_unsigned(o, d.c); });
    add("spc", [&](Bytes& o) { write_unsigned(o, d.spc); });
    add("so", [&](Bytes& o) {
        write_array_head(o, d.so.size());
        for (const auto& s : d.so) encode_socd_pair(o, s);
    });
    return e;
}

// The head counts the entries actually present, so a dropped or repeated entry still gives a
// well-formed map and the decoder's complaint is about the field.
Bytes map_of(const std::vector<Entry>& entries) {
    Bytes out;
    write_map_head(out, entries.size());
    for (const auto& e : entries) {
        append(out, e.key);
        append(out, e.value);
    }
    return out;
}

// The key must be present, because the search result is dereferenced without comparing it to
// end().
Entry& entry(std::vector<Entry>& entries, const std::string& key) {
    const Bytes k = text_key(key);
    return *std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == k; });
}

void erase_entry(std::vector<Entry>& entries, const std::string& key) {
    const Bytes k = text_key(key);
    std::erase_if(entries, [&](const Entry& e) { return e.key == k; });
}

// Moves fields off their defaults so that a field the decoder skipped would show up in the
// comparison. Several values also need longer integer heads: 200, 45 and hf 24 take one extra
// byte, jet 300 takes two. spc agrees with the two filled slots.
Device sample() {
    Device d = config::default_raw_device();
    d.ks[7] = {200, 3, 0, 45, false};
    d.jet = 300;
    d.hf = 24;
    d.c = 0xFF123456U;
    d.spc = 2;
    d.so[0] = {3, 5};
    d.so[1] = {10, 11};
    return d;
}

// The decode table relies on this: an unedited entry list has to equal the real record, or its
// rows would test some other input.
TEST(KeyboardCbor, EntryBuilderMatchesTheEncoder) { EXPECT_EQ(map_of(entries_of(sample())), encode_device(sample())); }

// The error is a fragment to look for in the message, apart from the marker "spc200", which stands
// for a successful decode with that count.
struct DecodeCase {
    const char* name;
    std::function<Bytes()> input;
    const char* error;  // nullptr: decodes to sample()
};

std::vector<DecodeCase> decode_cases() {
    using E = std::vector<Entry>;
    // Turns an edit into an input builder that starts from a new entry list each time, so rows
    // cannot affect one another. The edit is captured by copy because the parameter is gone by the
    // time the builder runs.
    auto edited = [](std::function<void(E&)> edit) {
        return [edit] {
            E e = entries_of(sample());
            edit(e);
            return map_of(e);
        };
    };
    return {
        {"trailing zero bytes", [] { Bytes b = encode_device(sample()); b.resize(b.size() + 40, 0); return b; }, nullptr},
        {"keys in reverse order", edited([](E& e) { std::reverse(e.begin(), e.end()); }), nullptr},
        {"byte-string key", edited([](E& e) { entry(e, "mb").key = {0x42, 0x6D, 0x62}; }), nullptr},
        {"unknown key with an integer", edited([](E& e) { e.push_back({{0x62, 0x7A, 0x7A}, {0x19, 0x01, 0x00}}); }), nullptr},
        {"unknown key with text", edited([](E& e) { e.insert(e.begin(), {{0x62, 0x7A, 0x7A}, {0x62, 0x68, 0x69}}); }), nullptr},
        {"unknown key with an array", edited([](E& e) { e.push_back({{0x62, 0x7A, 0x7A}, {0x82, 0x01, 0x61, 0x61}}); }), nullptr},
        {"unknown key with a map", edited([](E& e) { e.push_back({{0x62, 0x7A, 0x7A}, {0xA1, 0x61, 0x61, 0xA0}}); }), nullptr},
        {"km as a byte string of 256",
         edited([](E& e) {
             const Device d = sample();
             // Head of a byte string of 256 bytes. The table follows as plain bytes, without the
             // 0x18 prefixes of the array form.
             Bytes v = {0x59, 0x01, 0x00};
             v.insert(v.end(), d.km.begin(), d.km.end());
             entry(e, "km").value = v;
         }),
         nullptr},
        {"non-shortest integer head", edited([](E& e) { entry(e, "hf").value = {0x19, 0x00, 0x18}; }), nullptr},
        {"spc 200 is read as stored",
         [] {
             // The decoder does not compare the count with the five slots; device_from_raw limits
             // it later.
             Device d = sample();
             d.spc = 200;
             return encode_device(d);
         },
         "spc200"},
        {"without so", edited([](E& e) { erase_entry(e, "so"); }), "`so`"},
        {"spc twice", edited([](E& e) { e.push_back(entry(e, "spc")); }), "duplicate field `spc`"},
        {"hf 256", edited([](E& e) { entry(e, "hf").value = {0x19, 0x01, 0x00}; }), "integer 256 out of range (at most 255)"},
        {"negative jet", edited([](E& e) { entry(e, "jet").value = {0x20}; }), "negative integer"},
        {"e as 1", edited([](E& e) {
             // The array keeps its 64 elements, so the wrong type of the last value is the only
             // thing to report.
             Bytes v = {0x98, 0x40};
             Bytes bad = kDefaultKey;
             bad.back() = 0x01;
             for (int k = 0; k < 64; ++k) append(v, bad);
             entry(e, "ks").value = v;
         }),
         "expected boolean, found unsigned integer 1"},
        {"ks with 63 maps", edited([](E& e) {
             Bytes v = {0x98, 0x3F};
             for (int k = 0; k < 63; ++k) append(v, kDefaultKey);
             entry(e, "ks").value = v;
         }),
         "array of 63 elements, expected 64"},
        {"so with four slots", edited([](E& e) {
             Bytes v = {0x84};
             for (int s = 0; s < 4; ++s) append(v, kEmptySlot);
             entry(e, "so").value = v;
         }),
         "array of 4 elements, expected 5"},
        {"km as a byte string of 255", edited([](E& e) {
             // The head announces 255 bytes, one short of the table, and the resize supplies
             // exactly that many.
             Bytes v = {0x58, 0xFF};
             v.resize(v.size() + 255, 0);
             entry(e, "km").value = v;
         }),
         "byte string of 255 bytes, expected at least 256"},
        {"ks as a byte string", edited([](E& e) { entry(e, "ks").value = {0x41, 0x00}; }), "expected array of 64, found byte string"},
        {"upper-case KS is no key of the record", edited([](E& e) { entry(e, "ks").key = {0x62, 0x4B, 0x53}; }), "`ks`"},
        {"an array instead of the map", [] { return Bytes{0x80}; }, "expected struct Device, found array"},
        {"truncated", [] { Bytes b = encode_device(sample()); b.resize(b.size() - 3); return b; }, "unexpected end of data"},
        {"empty", [] { return Bytes{}; }, "unexpected end of data"},
    };
}

TEST(KeyboardCbor, DecodeCases) {
    for (const auto& c : decode_cases()) {
        const Bytes input = c.input();
        auto result = decode_device(input);
        if (c.error == nullptr) {
            ASSERT_TRUE(result) << c.name << ": " << result.error().message;
            EXPECT_EQ(*result, sample()) << c.name;
        } else if (std::string(c.error) == "spc200") {
            ASSERT_TRUE(result) << c.name;
            EXPECT_EQ(result->spc, 200) << c.name;
        } else {
            ASSERT_FALSE(result) << c.name;
            EXPECT_THAT(result.error().message, testing::HasSubstr(c.error)) << c.name;
        }
    }
}

TEST(KeyboardCbor, TheTwoFormsReadEachOther) {
    // The older reader skips the SOCD fields of a current record.
    auto old = DeviceOld::deserialize_cbor(encode_device(sample()));
    ASSERT_TRUE(old) << old.error().message;
    EXPECT_EQ(old->ks, sample().ks);
    EXPECT_EQ(old->c, sample().c);

    // The current reader misses them in an older record.
    auto current = decode_device(encode_device_old(*old));
    ASSERT_FALSE(current);
    // Both spc and so are absent from the older record; the message names spc.
    EXPECT_THAT(current.error().message, testing::HasSubstr("`spc`"));
}

}  // namespace
}  // namespace tamsel::cbor
