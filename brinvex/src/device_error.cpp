/*
 * Turns a device error into text in two forms, each by visiting the variant it holds. to_string
 * gives the display text and leaves out the reasons of failed reads and parses; debug names the
 * variant and includes its payload, passing texts through debug_quoted so that line breaks or
 * quotes in them cannot blur the output.
 */
#include "brinvex/src/device_error.hpp"

#include <fmt/format.h>

namespace brinvex {

namespace {

// Merges one lambda per variant type into a single visitor. There is no catch-all among the
// lambdas below, so a new error type does not compile until both visits handle it.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Debug form of a text: quoted, with quotes, backslashes and control characters escaped.
std::string debug_quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up would be negative,
                // pass as control characters and break up UTF-8 text.
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(static_cast<unsigned char>(c)));
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace

std::string DeviceError::to_string() const {
    return std::visit(
        Overloaded{
            [](const InvalidPacket&) -> std::string { return "invalid_packet"; },
            [](const EmptyConfig&) -> std::string { return "empty_config"; },
            [](const Disconnect&) -> std::string { return "device_disconnected"; },
            [](const ConfigCborParseFailed&) -> std::string { return "config_cbor_parse_failed"; },
            [](const ConfigDataCheckFailed& e) -> std::string {
                return fmt::format("config_data_check_failed, key: {}, data: {}", e.key, e.value);
            },
            [](const ReadFailed&) -> std::string { return "read_packet_failed"; },
            [](const UnexceptedResponse& e) -> std::string {
                return fmt::format("unexcepted_response, packet_id: {}", e.packet.id);
            },
            [](const Utf8Error& e) -> std::string { return e.fault.message(); },
            [](const Other& e) -> std::string { return e.text; },
        },
        v_);
}

std::string DeviceError::debug() const {
    return std::visit(
        Overloaded{
            [](const InvalidPacket&) -> std::string { return "InvalidPacket"; },
            [](const EmptyConfig&) -> std::string { return "EmptyConfig"; },
            [](const Disconnect&) -> std::string { return "Disconnect"; },
            [](const ConfigCborParseFailed& e) -> std::string {
                return fmt::format("ConfigCborParseFailed({})", debug_quoted(e.reason));
            },
            [](const ConfigDataCheckFailed& e) -> std::string {
                // The key is quoted as text, while the value stays a plain decimal number.
                return fmt::format("ConfigDataCheckFailed({}, {})", debug_quoted(e.key), e.value);
            },
            [](const ReadFailed& e) -> std::string { return fmt::format("ReadFailed({})", debug_quoted(e.reason)); },
            [](const UnexceptedResponse& e) -> std::string {
                return fmt::format("UnexceptedResponse({})", e.packet.debug());
            },
            [](const Utf8Error& e) -> std::string { return fmt::format("Utf8Error({})", debug_quoted(e.fault.message())); },
            [](const Other& e) -> std::string { return fmt::format("Other({})", debug_quoted(e.text)); },
        },
        v_);
}

}  // namespace brinvex
