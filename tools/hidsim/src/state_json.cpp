/*
 * Prints a snapshot of a device as one line of JSON. state_json lays out the fields in fixed
 * order, records_json adds the loaded and saved copy of a record, and record_json decodes each
 * from CBOR, falling back to hex.
 */
#include "state_json.hpp"

#include <nlohmann/json.hpp>

namespace hidsim {
namespace {

using nlohmann::ordered_json;

std::string hex(const Bytes& bytes) {
  constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (const auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

// Byte strings show as arrays of numbers, as the arrays of the factory records do.
void bytes_to_arrays(ordered_json& value) {
  if (value.is_binary()) {
    // The bytes are copied first, because the assignment below replaces the value that holds them.
    const auto bytes = value.get_binary();
    value = ordered_json::array();
    for (const auto b : bytes) {
      value.push_back(b);
    }
  } else if (value.is_structured()) {
    for (auto& item : value) {
      bytes_to_arrays(item);
    }
  }
}

ordered_json record_json(const Bytes& bytes) {
  // Strict decoding makes bytes after the record count as undecodable too.
  auto value = ordered_json::from_cbor(bytes, /*strict=*/true, /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    return ordered_json{{"undecodable", hex(bytes)}};
  }
  bytes_to_arrays(value);
  return value;
}

ordered_json records_json(const StoredRecord& record) {
  ordered_json out = ordered_json::object();
  out["loaded"] = record_json(record.current);
  out["saved"] = record_json(record.saved);
  return out;
}

}  // namespace

std::string state_json(std::string_view id, const FirmwareState& state) {
  ordered_json out = ordered_json::object();
  out["id"] = std::string(id);
  out["family"] = family_info(state.family).tag;
  out["version"] = state.version;
  // This reference points into out, and ordered_json keeps its members in a vector, so adding
  // another key to out may move them. Fill status completely before the next out[...] assignment.
  auto& status = out["status"] = ordered_json::object();
  status["key"] = state.status.key;
  if (state.status.light) {
    status["light"] = *state.status.light;
  }
  status["hall"] = state.status.hall;
  status["enabled"] = state.status.enabled;
  out["calibrated"] = state.calibrated;
  out["key"] = records_json(state.key);
  if (state.light) {
    out["light"] = records_json(*state.light);
  }
  // A text in a record that is no UTF-8 must not stop the control thread.
  return out.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace hidsim
