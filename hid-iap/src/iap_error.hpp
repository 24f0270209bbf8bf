#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace hid_iap {

enum class IapCommand : std::uint8_t {
    Program = 0x80,
    Erase = 0x81,
    Verify = 0x82,
    End = 0x83,
};

// "Program", "Erase", "Verify", "End".
const char* command_name(IapCommand command);

class IapError {
public:
    struct CommandFailed {
        IapCommand command;
    };
    struct Hid {};
    struct NoFirmwareData {};
    struct State {
        const char* text;
    };
    // An image whose chunks would be sent past the 16-bit offset, over the start of the flash.
    struct FirmwareTooLarge {
        std::size_t length;
    };
    using Variant = std::variant<CommandFailed, Hid, NoFirmwareData, State, FirmwareTooLarge>;

    template <class T>
        requires std::is_constructible_v<Variant, T&&>
    IapError(T&& v) : v_(std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor)

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(v_);
    }
    // The text the interface shows: "command failed Program", "device_disconnected", ...
    std::string to_string() const;

private:
    Variant v_;
};

}  // namespace hid_iap
