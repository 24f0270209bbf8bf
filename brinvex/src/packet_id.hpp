#pragma once
// Packet kinds. The values agree wherever the pad set and the board set overlap, so one enumeration
// serves both; each set says which bytes belong to it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace brinvex {

enum class PacketId : std::uint8_t {
    Null = 0,
    Ok = 1,
    Bad = 2,
    Ping = 3,
    SetConfig = 5,
    GetConfig = 6,
    GetFirmwareVersion = 7,
    GetDeviceName = 8,
    CalibrationKey = 9,
    EraseFirmware = 10,
    Debug = 11,
    AutoConfig = 12,
    SetMiddlePoint = 13,
    ToggleKeyboard = 14,
    Reset = 15,
    GetStatus = 16,
    DebugValue = 50,          // board set only
    DebugKeyState = 51,       // board set only
    CalibrateKeyStatus = 52,  // board set only
    GetKeyConfig = 100,
    GetLightConfig = 101,     // pad set only
    SetKeyConfig = 102,
    SetLightConfig = 103,     // pad set only
    SaveKeyConfig = 104,
    SaveLightConfig = 105,    // pad set only
    ClearKeyConfig = 106,
    ClearLightConfig = 107,   // pad set only
    GetHallConfig = 108,
    ClearHallConfig = 109,
};

enum class PacketIdSet : std::uint8_t {
    Pad,    // SE v2, SE v2.1 and 4-key pads
    Board,  // 64-key keyboard and v3 pad
};

// The variant whose value is `byte`, or nothing when the byte is not in `set`.
std::optional<PacketId> packet_id_from_u8(PacketIdSet set, std::uint8_t byte);

// The variant name ("Ok", "GetKeyConfig"); "Unknown" for a value outside both sets.
std::string_view packet_id_name(PacketId id);

constexpr std::uint8_t to_u8(PacketId id) { return static_cast<std::uint8_t>(id); }

}  // namespace brinvex
