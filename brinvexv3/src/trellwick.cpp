#include "brinvexv3/src/trellwick.hpp"

#include <utility>

#include "brinvex/src/board_replies.hpp"
#include "brinvex/src/family.hpp"

namespace brinvexv3 {

using brinvex::make_unexpected;
using brinvex::Packet;
using brinvex::PacketId;
using brinvex::Result;
using brinvex::to_u8;

namespace {

// The operations' lines in the two diagnostic lines of an unexpected reply.
constexpr int kLineDeviceName = 47;
constexpr int kLineFirmwareVersion = 60;
constexpr int kLineStatus = 78;
constexpr int kLineDebug = 100;
constexpr int kLineHallConfig = 161;
constexpr int kLineSetKeyConfig = 189;
constexpr int kLineSaveKeyConfig = 201;
constexpr int kLineClearKeyConfig = 213;
constexpr int kLineClearHallConfig = 225;
constexpr int kLineCalibration = 249;
constexpr int kLineEraseFirmware = 261;
constexpr int kLineReset = 273;

constexpr const char* kExchangeFailed = "数据交互时出错";
constexpr const char* kCalibrationFailed = "校准轴体出错";

Packet empty(PacketId id) { return Packet{to_u8(id), {}}; }
Packet first_part(PacketId id) { return Packet::with_byte(to_u8(id), 0); }

}  // namespace

BrinvexV3::BrinvexV3(std::unique_ptr<brinvex::DeviceIo> io, brinvex::Sleeper& sleeper)
    : link_(std::move(io), brinvex::kV3Family, sleeper) {}

Status BrinvexV3::command(PacketId id, int line) {
    auto reply = link_.request(empty(id), line);
    if (!reply) return make_unexpected(reply.error());
    return {};
}

Status BrinvexV3::get_device_name() { return link_.get_device_name(kLineDeviceName); }
Status BrinvexV3::get_firmware_version() { return link_.get_firmware_version(kLineFirmwareVersion); }

Result<brinvex::DeviceStatus, DeviceError> BrinvexV3::get_status() {
    auto reply = link_.request(empty(PacketId::GetStatus), kLineStatus);
    if (!reply) return make_unexpected(reply.error());
    return brinvex::board::read_status(reply->data);
}

Status BrinvexV3::reset() { return command(PacketId::Reset, kLineReset); }

Status BrinvexV3::erase_firmware() {
    auto reply = link_.request(empty(PacketId::EraseFirmware), kLineEraseFirmware, brinvex::SendMode::Paced,
                               kExchangeFailed);
    if (!reply) return make_unexpected(reply.error());
    return {};
}

Status BrinvexV3::calibration_key(std::span<const std::uint8_t> keys) {
    Packet packet{to_u8(PacketId::CalibrationKey), {keys.begin(), keys.end()}};
    auto reply = link_.request(std::move(packet), kLineCalibration, brinvex::SendMode::Paced, kCalibrationFailed);
    if (!reply) return make_unexpected(reply.error());
    return {};
}

Status BrinvexV3::get_key_config() {
    // The reply is the record whatever its id.
    auto reply = link_.exchange(empty(PacketId::GetKeyConfig));
    if (!reply) return make_unexpected(reply.error());
    auto record = cbor::decode_device(reply->data);
    if (!record) {
        return make_unexpected(DeviceError::ConfigCborParseFailed{brinvex::cbor::to_string(record.error())});
    }
    key_config_ = std::move(*record);
    return {};
}

Status BrinvexV3::set_key_config() {
    if (!key_config_) return make_unexpected(DeviceError::EmptyConfig{});
    auto reply = link_.request(Packet{to_u8(PacketId::SetKeyConfig), cbor::encode_device(*key_config_)},
                               kLineSetKeyConfig);
    if (!reply) return make_unexpected(reply.error());
    return {};
}

Status BrinvexV3::save_key_config() { return command(PacketId::SaveKeyConfig, kLineSaveKeyConfig); }
Status BrinvexV3::clear_key_config() { return command(PacketId::ClearKeyConfig, kLineClearKeyConfig); }
Status BrinvexV3::clear_hall_config() { return command(PacketId::ClearHallConfig, kLineClearHallConfig); }

Result<std::array<std::uint8_t, kHallKeyCount>, DeviceError> BrinvexV3::debug_key_state() {
    auto reply = link_.exchange(first_part(PacketId::DebugKeyState));
    if (!reply) return make_unexpected(reply.error());
    std::array<std::uint8_t, kHallKeyCount> states{};
    auto read = brinvex::board::read_key_states(reply->data, states);
    if (!read) return make_unexpected(read.error());
    return states;
}

Result<std::array<std::uint16_t, kHallKeyCount>, DeviceError> BrinvexV3::debug_value() {
    auto reply = link_.exchange(first_part(PacketId::DebugValue));
    if (!reply) return make_unexpected(reply.error());
    std::array<std::uint16_t, kHallKeyCount> values{};
    auto read = brinvex::board::read_live_values(reply->data, values);
    if (!read) return make_unexpected(read.error());
    return values;
}

Result<std::array<brinvex::KeyDebugRecord, kDebugRecords>, DeviceError> BrinvexV3::debug(std::uint8_t part) {
    auto reply = link_.request(Packet::with_byte(to_u8(PacketId::Debug), part), kLineDebug, brinvex::SendMode::Unpaced);
    if (!reply) return make_unexpected(reply.error());
    std::array<brinvex::KeyDebugRecord, kDebugRecords> records{};
    auto read = brinvex::board::read_debug_records(reply->data, records);
    if (!read) return make_unexpected(read.error());
    return records;
}

Result<std::array<brinvex::HallRange, kHallKeyCount>, DeviceError> BrinvexV3::get_hall_config() {
    auto reply = link_.request(first_part(PacketId::GetHallConfig), kLineHallConfig);
    if (!reply) return make_unexpected(reply.error());
    std::array<brinvex::HallRange, kHallKeyCount> ranges{};
    auto read = brinvex::board::read_hall_ranges(reply->data, ranges);
    if (!read) return make_unexpected(read.error());
    return ranges;
}

Result<std::array<bool, kHallKeyCount>, DeviceError> BrinvexV3::calibrate_key_status() {
    auto reply = link_.exchange(first_part(PacketId::CalibrateKeyStatus));
    if (!reply) return make_unexpected(reply.error());
    std::array<bool, kHallKeyCount> flags{};
    auto read = brinvex::board::read_calibration_flags(reply->data, flags);
    if (!read) return make_unexpected(read.error());
    return flags;
}

}  // namespace brinvexv3
