/*
 * Turns upload errors and command codes into short fixed texts.
 */
#include "hid-iap/src/iap_error.hpp"

#include <fmt/format.h>

namespace hid_iap {

const char* command_name(IapCommand command) {
    switch (command) {
        case IapCommand::Program: return "Program";
        case IapCommand::Erase: return "Erase";
        case IapCommand::Verify: return "Verify";
        case IapCommand::End: return "End";
    }
    return "Unknown";
}

std::string IapError::to_string() const {
    if (const auto* e = std::get_if<CommandFailed>(&v_)) return fmt::format("command failed {}", command_name(e->command));
    if (is<Hid>()) return "device_disconnected";
    if (is<NoFirmwareData>()) return "no_firmware_data";
    if (const auto* e = std::get_if<State>(&v_)) return e->text;
    // Only FirmwareTooLarge is left at this point. An alternative added to Variant needs its own
    // test above, or it would be shown with this text.
    return "firmware_too_large";
}

}  // namespace hid_iap
