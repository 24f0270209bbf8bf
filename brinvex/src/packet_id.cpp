/*
 * Checks a received byte against the packet set of one device family before it becomes a PacketId,
 * and gives the printable name of an id. The two sets share most values, so membership is the
 * shared part plus the few values that belong to one set.
 */
#include "brinvex/src/packet_id.hpp"

namespace brinvex {

std::optional<PacketId> packet_id_from_u8(PacketIdSet set, std::uint8_t byte) {
    // The values both sets accept. Byte 4 and the range 17 to 49 belong to neither set.
    const bool common = byte <= 3 || (byte >= 5 && byte <= 16) || byte == 100 || byte == 102 || byte == 104 ||
                        byte == 106 || byte == 108 || byte == 109;
    // The same byte can be valid for one set only: 101 gives GetLightConfig for Pad and nothing
    // for Board, while 50 gives DebugValue for Board and nothing for Pad.
    const bool member = set == PacketIdSet::Pad ? common || byte == 101 || byte == 103 || byte == 105 || byte == 107
                                                : common || (byte >= 50 && byte <= 52);
    if (!member) return std::nullopt;
    // Every byte that gets here has an enumerator. A new packet id must be added to the
    // enumeration, to the checks above and to the names below.
    return static_cast<PacketId>(byte);
}

std::string_view packet_id_name(PacketId id) {
    // With no default case, compilers can warn when an enumerator has no name here.
    switch (id) {
        case PacketId::Null: return "Null";
        case PacketId::Ok: return "Ok";
        case PacketId::Bad: return "Bad";
        case PacketId::Ping: return "Ping";
        case PacketId::SetConfig: return "SetConfig";
        case PacketId::GetConfig: return "GetConfig";
        case PacketId::GetFirmwareVersion: return "GetFirmwareVersion";
        case PacketId::GetDeviceName: return "GetDeviceName";
        case PacketId::CalibrationKey: return "CalibrationKey";
        case PacketId::EraseFirmware: return "EraseFirmware";
        case PacketId::Debug: return "Debug";
        case PacketId::AutoConfig: return "AutoConfig";
        case PacketId::SetMiddlePoint: return "SetMiddlePoint";
        case PacketId::ToggleKeyboard: return "ToggleKeyboard";
        case PacketId::Reset: return "Reset";
        case PacketId::GetStatus: return "GetStatus";
        case PacketId::DebugValue: return "DebugValue";
        case PacketId::DebugKeyState: return "DebugKeyState";
        case PacketId::CalibrateKeyStatus: return "CalibrateKeyStatus";
        case PacketId::GetKeyConfig: return "GetKeyConfig";
        case PacketId::GetLightConfig: return "GetLightConfig";
        case PacketId::SetKeyConfig: return "SetKeyConfig";
        case PacketId::SetLightConfig: return "SetLightConfig";
        case PacketId::SaveKeyConfig: return "SaveKeyConfig";
        case PacketId::SaveLightConfig: return "SaveLightConfig";
        case PacketId::ClearKeyConfig: return "ClearKeyConfig";
        case PacketId::ClearLightConfig: return "ClearLightConfig";
        case PacketId::GetHallConfig: return "GetHallConfig";
        case PacketId::ClearHallConfig: return "ClearHallConfig";
    }
    // Reached when a PacketId was cast from a number without an enumerator, such as 4.
    return "Unknown";
}

}  // namespace brinvex
