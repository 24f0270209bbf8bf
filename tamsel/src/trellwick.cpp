#include "tamsel/src/trellwick.hpp"

#include <algorithm>
#include <utility>

#include "brinvex/src/board_replies.hpp"
#include "brinvex/src/family.hpp"
#include "tamsel/src/cbor.hpp"
#include "tamsel/src/conversions.hpp"

namespace tamsel {

using brinvex::make_unexpected;
using brinvex::Packet;
using brinvex::PacketId;
using brinvex::Result;
using brinvex::to_u8;

namespace {

// The operations' lines in the two diagnostic lines of an unexpected reply.
constexpr int kLineDeviceName = 46;
constexpr int kLineFirmwareVersion = 61;
constexpr int kLineStatus = 79;
constexpr int kLineDebug = 101;
constexpr int kLineHallConfig = 190;
constexpr int kLineSetKeyConfig = 229;
constexpr int kLineSaveKeyConfig = 241;
constexpr int kLineClearKeyConfig = 253;
constexpr int kLineClearHallConfig = 265;
constexpr int kLineCalibration = 289;
constexpr int kLineEraseFirmware = 301;
constexpr int kLineReset = 313;

constexpr const char* kExchangeFailed = "数据交互时出错";
constexpr const char* kCalibrationFailed = "校准轴体出错";

constexpr std::size_t kStatePartKeys = 32;  // keys per DebugKeyState and CalibrateKeyStatus reply
constexpr std::array<std::size_t, 3> kValuePartKeys = {30, 30, 4};

Packet empty(PacketId id) { return Packet{to_u8(id), {}}; }
Packet part_request(PacketId id, std::uint8_t part) { return Packet::with_byte(to_u8(id), part); }

DeviceError cbor_failed(const brinvex::cbor::Error& error) {
    return DeviceError::ConfigCborParseFailed{brinvex::cbor::to_string(error)};
}

}  // namespace

Trellwick::Trellwick(std::unique_ptr<brinvex::DeviceIo> io, brinvex::Sleeper& sleeper)
    : link_(std::move(io), brinvex::kKeyboardFamily, sleeper) {}

Status Trellwick::command(PacketId id, int line) {
    auto reply = link_.request(empty(id), line);
    if (!reply) return make_unexpected(reply.error());
    return {};
}

Status Trellwick::get_device_name() { return link_.get_device_name(kLineDeviceName); }

Status Trellwick::get_firmware_version() {
    auto read = link_.get_firmware_version(kLineFirmwareVersion);
    if (!read) return read;
    old_firmware_ = link_.firmware_version() == kOldFirmwareVersion;
    return {};
}

Result<brinvex::DeviceStatus, DeviceError> Trellwick::get_status() {
    auto reply = link_.request(empty(PacketId::GetStatus), kLineStatus);
    if (!reply) return make_unexpected(reply.error());
    return brinvex::board::read_status(reply->data);
}

Status Trellwick::reset() { return command(PacketId::Reset, kLineReset); }

Status Trellwick::erase_firmware() {
    auto reply = link_.request(empty(PacketId::EraseFirmware), kLineEraseFirmware, brinvex::SendMode::Paced,
                               kExchangeFailed);
    if (!reply) return make_unexpected(reply.error());
    return {};
}

Status Trellwick::calibration_key(std::span<const std::uint8_t> keys) {
    Packet packet{to_u8(PacketId::CalibrationKey), {keys.begin(), keys.end()}};
    auto reply = link_.request(std::move(packet), kLineCalibration, brinvex::SendMode::Paced, kCalibrationFailed);
    if (!reply) return make_unexpected(reply.error());
    return {};
}

Result<config::Device, DeviceError> Trellwick::get_key_config() {
    // The reply is the record whatever its id.
    auto reply = link_.exchange(empty(PacketId::GetKeyConfig));
    if (!reply) return make_unexpected(reply.error());
    if (old_firmware_) {
        auto raw = cbor::DeviceOld::deserialize_cbor(reply->data);
        if (!raw) return make_unexpected(cbor_failed(raw.error()));
        return config::device_from_raw_old(*raw);
    }
    auto raw = cbor::decode_device(reply->data);
    if (!raw) return make_unexpected(cbor_failed(raw.error()));
    return config::device_from_raw(*raw);
}

Status Trellwick::set_key_config(config::Device config) {
    cbor::Bytes record = old_firmware_ ? cbor::encode_device_old(config::device_to_raw_old(std::move(config)))
                                       : cbor::encode_device(config::device_to_raw(std::move(config)));
    auto reply = link_.request(Packet{to_u8(PacketId::SetKeyConfig), std::move(record)}, kLineSetKeyConfig);
    if (!reply) return make_unexpected(reply.error());
    return {};
}

Status Trellwick::save_key_config() { return command(PacketId::SaveKeyConfig, kLineSaveKeyConfig); }
Status Trellwick::clear_key_config() { return command(PacketId::ClearKeyConfig, kLineClearKeyConfig); }
Status Trellwick::clear_hall_config() { return command(PacketId::ClearHallConfig, kLineClearHallConfig); }

Result<std::array<std::uint8_t, kKeyCount>, DeviceError> Trellwick::debug_key_state() {
    std::array<std::uint8_t, kKeyCount> states{};
    for (std::uint8_t part = 0; part < kKeyCount / kStatePartKeys; ++part) {
        auto reply = link_.exchange(part_request(PacketId::DebugKeyState, part));
        if (!reply) return make_unexpected(reply.error());
        auto read = brinvex::board::read_key_states(
            reply->data, std::span(states).subspan(std::size_t{part} * kStatePartKeys, kStatePartKeys));
        if (!read) return make_unexpected(read.error());
    }
    return states;
}

Result<std::array<std::uint16_t, kKeyCount>, DeviceError> Trellwick::debug_value() {
    std::array<std::uint16_t, kKeyCount> values{};
    std::size_t first = 0;
    for (std::uint8_t part = 0; part < kValuePartKeys.size(); ++part) {
        auto reply = link_.exchange(part_request(PacketId::DebugValue, part));
        if (!reply) return make_unexpected(reply.error());
        auto read = brinvex::board::read_live_values(reply->data, std::span(values).subspan(first, kValuePartKeys[part]));
        if (!read) return make_unexpected(read.error());
        first += kValuePartKeys[part];
    }
    return values;
}

Result<std::array<brinvex::KeyDebugRecord, kDebugPartKeys>, DeviceError> Trellwick::debug_part(std::uint8_t part) {
    auto reply = link_.request(part_request(PacketId::Debug, part), kLineDebug, brinvex::SendMode::Unpaced);
    if (!reply) return make_unexpected(reply.error());
    std::array<brinvex::KeyDebugRecord, kDebugPartKeys> records{};
    auto read = brinvex::board::read_debug_records(reply->data, records);
    if (!read) return make_unexpected(read.error());
    return records;
}

Result<std::array<brinvex::KeyDebugRecord, kKeyCount>, DeviceError> Trellwick::debug() {
    std::array<brinvex::KeyDebugRecord, kKeyCount> records{};
    for (std::uint8_t part = 0; part < kDebugParts; ++part) {
        auto records_of_part = debug_part(part);
        if (!records_of_part) return make_unexpected(records_of_part.error());
        std::copy(records_of_part->begin(), records_of_part->end(), records.begin() + part * kDebugPartKeys);
    }
    return records;
}

Result<std::array<brinvex::HallRange, kKeyCount>, DeviceError> Trellwick::get_hall_config() {
    std::array<brinvex::HallRange, kKeyCount> ranges{};
    for (std::uint8_t part = 0; part < kDebugParts; ++part) {
        auto reply = link_.request(part_request(PacketId::GetHallConfig, part), kLineHallConfig);
        if (!reply) return make_unexpected(reply.error());
        auto read = brinvex::board::read_hall_ranges(
            reply->data, std::span(ranges).subspan(std::size_t{part} * kDebugPartKeys, kDebugPartKeys));
        if (!read) return make_unexpected(read.error());
    }
    return ranges;
}

Result<std::array<bool, kKeyCount>, DeviceError> Trellwick::calibrate_key_status() {
    std::array<bool, kKeyCount> flags{};
    for (std::uint8_t part = 0; part < kKeyCount / kStatePartKeys; ++part) {
        auto reply = link_.exchange(part_request(PacketId::CalibrateKeyStatus, part));
        if (!reply) return make_unexpected(reply.error());
        auto read = brinvex::board::read_calibration_flags(
            reply->data, std::span(flags).subspan(std::size_t{part} * kStatePartKeys, kStatePartKeys));
        if (!read) return make_unexpected(read.error());
    }
    return flags;
}

}  // namespace tamsel
