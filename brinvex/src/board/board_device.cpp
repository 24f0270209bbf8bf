/*
 * Runs the board operations as packets over one DeviceLink. The commands go through command or
 * command_packet, which drop the content of a good reply and pass on just success or the link's
 * error. get_status and the two fetch functions hand back what the device sent instead. The
 * OperationLines table supplies the line that goes along with a request.
 */
#include "brinvex/src/board/board_device.hpp"

namespace brinvex::board {

namespace {

Packet empty(PacketId id) { return Packet{to_u8(id), {}}; }

}  // namespace

// Keeps a pointer to `lines`, so the table has to outlive the device; Board passes the static
// Traits::lines, which does.
BoardDevice::BoardDevice(std::unique_ptr<DeviceIo> io, const FamilyTraits& family, const OperationLines& lines,
                         Sleeper& sleeper)
    : lines_(&lines), link_(std::move(io), family, sleeper) {}

DeviceError BoardDevice::cbor_parse_failed(const cbor::Error& error) {
    return DeviceError::ConfigCborParseFailed{cbor::to_string(error)};
}

Status BoardDevice::command(PacketId id, int line, SendMode mode, const char* other_text) {
    return command_packet(empty(id), line, mode, other_text);
}

Result<DeviceStatus, DeviceError> BoardDevice::get_status() {
    auto reply = link_.request(empty(PacketId::GetStatus), lines_->get_status);
    if (!reply) return make_unexpected(reply.error());
    // An accepted reply can still fail here: fewer than three data bytes give InvalidPacket.
    return read_status(reply->data);
}

Status BoardDevice::reset() { return command(PacketId::Reset, lines_->reset); }

Status BoardDevice::erase_firmware() {
    return command(PacketId::EraseFirmware, lines_->erase_firmware, SendMode::Paced, kExchangeFailed);
}

Status BoardDevice::calibration_key(std::span<const std::uint8_t> keys) {
    Packet packet{to_u8(PacketId::CalibrationKey), {keys.begin(), keys.end()}};
    return command_packet(std::move(packet), lines_->calibration_key, SendMode::Paced, kCalibrationFailed);
}

Status BoardDevice::save_key_config() { return command(PacketId::SaveKeyConfig, lines_->save_key_config); }
Status BoardDevice::clear_key_config() { return command(PacketId::ClearKeyConfig, lines_->clear_key_config); }
Status BoardDevice::clear_hall_config() { return command(PacketId::ClearHallConfig, lines_->clear_hall_config); }

Status BoardDevice::write_record(cbor::Bytes record) {
    return command_packet(Packet{to_u8(PacketId::SetKeyConfig), std::move(record)}, lines_->set_key_config);
}

Result<Packet, DeviceError> BoardDevice::fetch_part(PacketId id, std::uint8_t part, std::optional<int> line) {
    Packet packet = Packet::with_byte(to_u8(id), part);
    if (line) return link_.request(std::move(packet), *line);
    return link_.exchange(std::move(packet));
}

Result<Packet, DeviceError> BoardDevice::fetch_debug(std::uint8_t part) {
    return link_.request(Packet::with_byte(to_u8(PacketId::Debug), part), lines_->debug, SendMode::Unpaced);
}

// The packet is moved into the link. An operation that needs the reply's data has to call
// link_.request itself, as get_status does.
Status BoardDevice::command_packet(Packet packet, int line, SendMode mode, const char* other_text) {
    auto reply = link_.request(std::move(packet), line, mode, other_text);
    if (!reply) return make_unexpected(reply.error());
    return {};
}

}  // namespace brinvex::board
