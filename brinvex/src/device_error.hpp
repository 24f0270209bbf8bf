#pragma once
// The one error of the device link. Its display text is what the user finally sees: mostly message
// keys that the web interface translates, some texts shown as they are.

#include <cstdint>
#include <string>
#include <variant>

#include "brinvex/src/packet.hpp"
#include "brinvex/src/utf8.hpp"

namespace brinvex {

class DeviceError {
public:
    struct InvalidPacket {};
    struct EmptyConfig {};
    struct Disconnect {};
    struct ConfigCborParseFailed {
        std::string reason;  // the CBOR reader's error; never shown
    };
    struct ConfigDataCheckFailed {
        const char* key;
        std::uint64_t value;
    };
    struct ReadFailed {
        std::string reason;  // the byte reader's error; never shown
    };
    // The spelling is the one the interface and the logs know.
    struct UnexceptedResponse {
        Packet packet;
    };
    struct Utf8Error {
        Utf8Fault fault;
    };
    struct Other {
        const char* text;
    };

    using Variant = std::variant<InvalidPacket, EmptyConfig, Disconnect, ConfigCborParseFailed, ConfigDataCheckFailed,
                                 ReadFailed, UnexceptedResponse, Utf8Error, Other>;

    template <class T>
        requires std::is_constructible_v<Variant, T&&>
    DeviceError(T&& v) : v_(std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor): built from its variants

    // Shorthands for the common variants.
    static DeviceError disconnect() { return Disconnect{}; }
    static DeviceError invalid_packet() { return InvalidPacket{}; }
    static DeviceError read_failed() { return ReadFailed{"failed to fill whole buffer"}; }

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(v_);
    }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&v_);
    }
    const Variant& variant() const { return v_; }

    // The display text ("device_disconnected", "unexcepted_response, packet_id: 2", ...).
    std::string to_string() const;
    // The variant name and its payload, as "ConfigDataCheckFailed(\"lighting_mode\", 12)".
    std::string debug() const;

private:
    Variant v_;
};

}  // namespace brinvex
