/*
 * Builds the factory records of each family and checks the records a host writes. The default
 * functions assemble a JSON object and encode it as CBOR through to_bytes; the check functions
 * pass a list of required fields to check_fields. Both sides describe the same layout, so a field
 * or array size required by a check must also be produced by the matching builder, or the factory
 * record would fail its own check. The checks cover field names and array sizes, not the values
 * inside.
 */
#include "records.hpp"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace hidsim {
namespace {

using nlohmann::ordered_json;

// ordered_json keeps insertion order, so the order of the assignments in the builders is the order
// of the fields in the encoded map.
Bytes to_bytes(const ordered_json& record) {
  Bytes bytes;
  ordered_json::to_cbor(record, bytes);
  return bytes;
}

// A binding has six code slots, of which only the first is used at the factory. The check of the
// SeV2 field "sbd" relies on this length.
ordered_json key_codes(unsigned first) { return ordered_json::array({first, 0u, 0u, 0u, 0u, 0u}); }

ordered_json pad_key(unsigned press, unsigned release, unsigned dead_zone, unsigned code) {
  ordered_json key = ordered_json::object();
  key["pp"] = press;
  key["rp"] = release;
  key["dz"] = dead_zone;
  key["kd"] = key_codes(code);
  return key;
}

ordered_json board_key() {
  ordered_json key = ordered_json::object();
  key["p"] = 16u;
  key["r"] = 16u;
  key["d"] = 30u;
  key["rd"] = 0u;
  key["e"] = true;
  return key;
}

ordered_json socd_slot() {
  ordered_json slot = ordered_json::object();
  // The field names are the texts "1" and "2". Numeric map keys would make the record undecodable
  // for the JSON library, which accepts only text keys.
  slot["1"] = 0u;
  slot["2"] = 0u;
  return slot;
}

Bytes pad_4k_key() {
  ordered_json record = ordered_json::object();
  record["ks"] = ordered_json::array();
  for (unsigned code : {0x1Du, 0x1Bu, 0x06u, 0x19u}) {
    record["ks"].push_back(pad_key(8, 8, 15, code));
  }
  record["jet"] = 120u;
  record["cr"] = false;
  record["kf"] = true;
  record["ehs"] = true;
  return to_bytes(record);
}

// The two SE pads share their Hall keys and differ in the plain ones: SeV21 has an array "sb" of
// three objects, each with its own "kd", while SeV2 puts the six codes of its single side button
// directly into "sbd".
Bytes se_key(bool v21) {
  ordered_json record = ordered_json::object();
  record["ks"] = ordered_json::array();
  for (unsigned code : {0x1Du, 0x1Bu, 0x06u}) {
    record["ks"].push_back(pad_key(10, 10, 20, code));
  }
  if (v21) {
    record["sb"] = ordered_json::array();
    for (unsigned code : {0x29u, 0x43u, 0x44u}) {
      ordered_json plain = ordered_json::object();
      plain["kd"] = key_codes(code);
      record["sb"].push_back(plain);
    }
    record["jet"] = 120u;
  } else {
    record["sbd"] = key_codes(0x29);
    record["jet"] = 15u;
  }
  record["cr"] = false;
  record["kf"] = true;
  return to_bytes(record);
}

Bytes se_light() {
  ordered_json record = ordered_json::object();
  // The entry count is fixed per family: check_light_record demands three here and four for Pad4k.
  record["c"] = ordered_json::array({0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
  record["km"] = 3u;
  record["mb"] = 50u;
  record["st"] = 120u;
  return to_bytes(record);
}

Bytes pad_4k_light() {
  ordered_json record = ordered_json::object();
  record["c"] = ordered_json::array({0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu});
  // A list of pairs keeps the fields in the order written, which a sorted map would not; they
  // follow "c" in the record.
  const std::initializer_list<std::pair<const char*, ordered_json>> fields = {
      {"km", 7u},    {"kms", 0u},   {"mb", 50u},  {"st", 120u},  {"rfs", 100u},
      {"ccr", 1u},   {"fd", true},  {"rs", 2u},   {"bs", 8u},    {"akt", 500u},
      {"ikt", 0u},   {"bcs", 3u},   {"rds", 2u},  {"rrc", 400u}, {"tgs", 10u},
      {"lft", 50u},  {"cwp", true}, {"rcm", false}, {"slms", 2u}, {"as", 80u},
      {"id", 24u},   {"lsc", 0x00FFFFFFu}, {"hsc", 0x00FF0000u}};
  for (const auto& [key, value] : fields) {
    record[key] = value;
  }
  return to_bytes(record);
}

// The keyboard's factory bindings: tag and code of every key on the normal and the Fn layer.
constexpr std::uint8_t kbd = 1;
constexpr std::uint8_t custom = 2;
constexpr std::uint8_t media = 4;

struct Binding {
  std::uint8_t tag;
  std::uint8_t code;
};

// The position in this table is the key number. Entry 60 holds a custom code, and keyboard_keymap
// sets the tag for that position by number, so moving entries means changing it there too.
constexpr std::array<std::uint8_t, 64> normal_codes{
    0x29, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2D, 0x2E, 0x2A, 0x2B, 0x14,
    0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13, 0x2F, 0x30, 0x31, 0x39, 0x04, 0x16, 0x07,
    0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x33, 0x34, 0x28, 0xE1, 0x1D, 0x1B, 0x06, 0x19, 0x05, 0x11,
    0x10, 0x36, 0x37, 0x38, 0xE5, 0x52, 0x4C, 0xE0, 0xE3, 0xE2, 0x2C, 0xE6, 0x01, 0x50, 0x51, 0x4F};

std::array<Binding, 64> fn_layer() {
  // Keys without an Fn binding keep tag 0 and code 0 from this initialisation.
  std::array<Binding, 64> fn{};
  fn[0] = {kbd, 0x35};
  for (std::uint8_t k = 1; k <= 12; ++k) {
    // Key 1 gets 0x3A and key 12 gets 0x45. The sum is an int, so the cast is needed inside the
    // braces, where narrowing is an error.
    fn[k] = {kbd, static_cast<std::uint8_t>(0x39 + k)};  // F1 to F12
  }
  fn[24] = {kbd, 0x46};
  fn[25] = {kbd, 0x4A};
  fn[26] = {kbd, 0x4D};
  fn[35] = {media, 182};
  fn[36] = {media, 205};
  fn[37] = {media, 181};
  fn[48] = {media, 226};
  fn[49] = {media, 234};
  fn[50] = {media, 233};
  fn[53] = {kbd, 0x4B};
  fn[56] = {custom, 2};
  fn[62] = {kbd, 0x4E};
  return fn;
}

// The keymap is four blocks of 64 entries: normal tags, normal codes, Fn tags, Fn codes. Key 1
// therefore has its tag 1 at index 1, its code 0x1E at 65, its Fn tag 1 at 129 and its Fn code
// 0x3A at 193.
ordered_json keyboard_keymap() {
  std::array<unsigned, 256> km{};
  const auto fn = fn_layer();
  for (std::size_t k = 0; k < 64; ++k) {
    km[k] = k == 60 ? custom : kbd;
    km[64 + k] = normal_codes[k];
    km[128 + k] = fn[k].tag;
    km[192 + k] = fn[k].code;
  }
  return ordered_json(km);
}

ordered_json v3_keymap() {
  // Room for six blocks of seven entries. Only the first block, the tags, and the second, the
  // codes, are filled, so code 0x1D of key 0 sits at index 7 and entries 14 to 41 stay zero.
  std::array<unsigned, 42> km{};
  constexpr std::array<unsigned, 7> codes{0x1D, 0x1B, 0x06, 0x19, 0x14, 0x1A, 0x08};
  for (std::size_t k = 0; k < 7; ++k) {
    km[k] = kbd;
    km[7 + k] = codes[k];
  }
  return ordered_json(km);
}

// Serves both the keyboard and the V3 pad, which differ in key count, keymap and the value of
// "spc". The old form ends after "c".
Bytes board_record(std::size_t keys, ordered_json keymap, bool old_form, unsigned socd_count) {
  ordered_json record = ordered_json::object();
  record["ks"] = ordered_json::array();
  for (std::size_t k = 0; k < keys; ++k) {
    record["ks"].push_back(board_key());
  }
  record["km"] = std::move(keymap);
  record["jet"] = 120u;
  record["hr"] = true;
  record["kp"] = true;
  record["ac"] = true;
  record["hf"] = 1u;
  record["mb"] = 50u;
  record["c"] = 0xFFFFFFFFu;
  if (!old_form) {
    record["spc"] = socd_count;
    record["so"] = ordered_json::array();
    // Five slots are written whatever socd_count says, since the check expects exactly five
    // entries in "so".
    for (int s = 0; s < 5; ++s) {
      record["so"].push_back(socd_slot());
    }
  }
  return to_bytes(record);
}

// Top-level keys a record must carry, with the element count of the array ones (0: no array).
struct Field {
  std::string_view key;
  std::size_t count;
};

// There are three outcomes: a missing field or a wrong size refuses the record, a field listed in
// unknown_to_firmware accepts it with a remark, and otherwise it is accepted without one. The
// first finding ends the check, so a record with several faults reports only one.
RecordCheck check_fields(std::span<const std::uint8_t> record, std::initializer_list<Field> fields,
                         std::initializer_list<std::string_view> unknown_to_firmware = {}) {
  // With exceptions off, undecodable input comes back as a discarded value, tested next.
  // Non-strict decoding ignores bytes after the first item.
  const auto value = nlohmann::json::from_cbor(record.begin(), record.end(), /*strict=*/false,
                                               /*allow_exceptions=*/false);
  if (value.is_discarded() || !value.is_object()) {
    return {false, "the record is not a CBOR map with text keys"};
  }
  for (const auto& field : fields) {
    const auto found = value.find(std::string(field.key));
    if (found == value.end()) {
      return {false, "the record lacks the key \"" + std::string(field.key) + "\""};
    }
    // A count of 0 asks only that the field is present, whatever its type.
    if (field.count != 0) {
      // A list may come as a CBOR array or as a byte string, so 256 bytes satisfy a "km" of 256. A
      // map is turned down even if it has the right number of members.
      const bool sized = found->is_array() || found->is_binary();
      // size() counts a binary value as one element, so the length has to come from the byte
      // container itself.
      const std::size_t size = found->is_binary() ? found->get_binary().size() : found->size();
      if (!sized || size != field.count) {
        return {false, "the record's \"" + std::string(field.key) + "\" does not hold " +
                           std::to_string(field.count) + " entries"};
      }
    }
  }
  for (const auto key : unknown_to_firmware) {
    if (value.contains(std::string(key))) {
      // Accepted with a problem text: the write takes effect, and take_record still reports it to
      // the port.
      return {true, "the record carries \"" + std::string(key) +
                        "\", which this firmware version does not know"};
    }
  }
  return {};
}

}  // namespace

Bytes default_key_record(Family family, bool old_form) {
  switch (family) {
    case Family::Pad4k:
      return pad_4k_key();
    case Family::SeV2:
      return se_key(false);
    case Family::SeV21:
      return se_key(true);
    case Family::Keyboard:
      // Only the keyboard has an old form; the other families ignore the flag.
      return board_record(64, keyboard_keymap(), old_form, 0);
    case Family::V3:
      return board_record(4, v3_keymap(), false, 1);
    default:
      return {};
  }
}

Bytes default_light_record(Family family) {
  switch (family) {
    case Family::Pad4k:
      return pad_4k_light();
    case Family::SeV2:
    case Family::SeV21:
      return se_light();
    default:
      return {};
  }
}

RecordCheck check_key_record(Family family, bool old_form, std::span<const std::uint8_t> record) {
  switch (family) {
    case Family::Pad4k:
      return check_fields(record, {{"ks", 4}, {"jet", 0}, {"cr", 0}, {"kf", 0}, {"ehs", 0}});
    case Family::SeV2:
      return check_fields(record, {{"ks", 3}, {"sbd", 6}, {"jet", 0}, {"cr", 0}, {"kf", 0}});
    case Family::SeV21:
      return check_fields(record, {{"ks", 3}, {"sb", 3}, {"jet", 0}, {"cr", 0}, {"kf", 0}});
    case Family::Keyboard:
      // The old form does not require "spc" and "so", and a record that carries them is accepted
      // with a remark instead of refused.
      if (old_form) {
        return check_fields(record,
                            {{"ks", 64}, {"km", 256}, {"jet", 0}, {"hr", 0}, {"kp", 0}, {"ac", 0},
                             {"hf", 0}, {"mb", 0}, {"c", 0}},
                            {"spc", "so"});
      }
      return check_fields(record, {{"ks", 64}, {"km", 256}, {"jet", 0}, {"hr", 0}, {"kp", 0},
                                   {"ac", 0}, {"hf", 0}, {"mb", 0}, {"c", 0}, {"spc", 0}, {"so", 5}});
    case Family::V3:
      return check_fields(record, {{"ks", 4}, {"km", 42}, {"jet", 0}, {"hr", 0}, {"kp", 0},
                                   {"ac", 0}, {"hf", 0}, {"mb", 0}, {"c", 0}, {"spc", 0}, {"so", 5}});
    default:
      return {false, "this device keeps no key record"};
  }
}

RecordCheck check_light_record(Family family, std::span<const std::uint8_t> record) {
  switch (family) {
    case Family::Pad4k:
      return check_fields(
          record, {{"c", 4},   {"km", 0},  {"kms", 0}, {"mb", 0},  {"st", 0},   {"rfs", 0},
                   {"ccr", 0}, {"fd", 0},  {"rs", 0},  {"bs", 0},  {"akt", 0},  {"ikt", 0},
                   {"bcs", 0}, {"rds", 0}, {"rrc", 0}, {"tgs", 0}, {"lft", 0},  {"cwp", 0},
                   {"rcm", 0}, {"slms", 0}, {"as", 0}, {"id", 0},  {"lsc", 0},  {"hsc", 0}});
    case Family::SeV2:
    case Family::SeV21:
      return check_fields(record, {{"c", 3}, {"km", 0}, {"mb", 0}, {"st", 0}});
    default:
      return {false, "this device keeps no light record"};
  }
}

}  // namespace hidsim
