/*
 * Turns a control text such as "SetKeyConfig:255" into the packet id that is to fail and the reply
 * it gets. The part before the first colon is looked up in request_kinds by name or number and
 * must belong to the device's packet set; the part after it chooses the reply. Errors in either
 * part throw, so a returned failure names a request the device's set contains.
 */
#include "request_failure.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "setting_text.hpp"

namespace hidsim {
namespace {

// The two flags say which packet set has the request: the light requests are for pads only, ids 50
// to 52 for boards only.
struct RequestKind {
  std::string_view name;
  std::uint8_t id;
  bool pad;
  bool board;
};

// The packet kinds a host sends as requests, with the sets they belong to.
constexpr std::array<RequestKind, 26> request_kinds{{
    {"Ping", 3, true, true},
    {"SetConfig", 5, true, true},
    {"GetConfig", 6, true, true},
    {"GetFirmwareVersion", 7, true, true},
    {"GetDeviceName", 8, true, true},
    {"CalibrationKey", 9, true, true},
    {"EraseFirmware", 10, true, true},
    {"Debug", 11, true, true},
    {"AutoConfig", 12, true, true},
    {"SetMiddlePoint", 13, true, true},
    {"ToggleKeyboard", 14, true, true},
    {"Reset", 15, true, true},
    {"GetStatus", 16, true, true},
    {"DebugValue", 50, false, true},
    {"DebugKeyState", 51, false, true},
    {"CalibrateKeyStatus", 52, false, true},
    {"GetKeyConfig", 100, true, true},
    {"GetLightConfig", 101, true, false},
    {"SetKeyConfig", 102, true, true},
    {"SetLightConfig", 103, true, false},
    {"SaveKeyConfig", 104, true, true},
    {"SaveLightConfig", 105, true, false},
    {"ClearKeyConfig", 106, true, true},
    {"ClearLightConfig", 107, true, false},
    {"GetHallConfig", 108, true, true},
    {"ClearHallConfig", 109, true, true},
}};

}  // namespace

RequestFailure parse_request_failure(std::string_view text, bool board) {
  const auto colon = text.find(':');
  // Without a colon the position is npos, and substr then takes the whole text.
  const auto request = text.substr(0, colon);
  const RequestKind* kind = nullptr;
  for (const auto& k : request_kinds) {
    // Numbers are compared as text, so "103" matches but "0103" does not.
    if (k.name == request || std::to_string(k.id) == request) {
      kind = &k;
    }
  }
  // The null test must come first, as the second half reads through the pointer.
  if (kind == nullptr || !(board ? kind->board : kind->pad)) {
    throw std::invalid_argument("'" + std::string(request) + "' is no request of this device " +
                                "(a packet kind such as SetKeyConfig, or its number)");
  }
  RequestFailure failure{kind->id, id_bad};
  if (colon != std::string_view::npos) {
    const auto answer = text.substr(colon + 1);
    if (answer == "vanish") {
      // Clears the id_bad set above, leaving no reply id. An empty answer, as in "Ping:", is no
      // number and throws below.
      failure.reply_id.reset();
    } else if (const auto id = parse_unsigned(answer, 255)) {
      failure.reply_id = static_cast<std::uint8_t>(*id);
    } else {
      throw std::invalid_argument("a failing request is answered with a packet id from 0 to 255 or vanish");
    }
  }
  return failure;
}

}  // namespace hidsim
