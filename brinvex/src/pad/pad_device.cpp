/*
 * Turns each pad operation into one request with an empty payload over the device link, passing
 * along the line number that the family's traits hold for it. Operations that need only success or
 * failure go through command, which drops the reply's data; get_status calls request itself
 * because it decodes that data.
 */
#include "brinvex/src/pad/pad_device.hpp"

#include "brinvex/src/byte_reader.hpp"
#include "brinvex/src/log.hpp"

namespace brinvex::pad {

// The traits are kept by address, so they must outlive the device; Pad passes its family's static
// object.
PadDevice::PadDevice(std::unique_ptr<DeviceIo> io, const PadTraits& traits, Sleeper& sleeper)
    : traits_(&traits),
      link_(std::move(io), *traits.link, sleeper),
      log_(logger(std::string(traits.link->log_target))) {}

// Paced whatever the family's config_write_mode says; write_config is where that mode applies.
Result<Packet, DeviceError> PadDevice::request(PacketId id, int line, const char* other_text) {
    return link_.request(Packet{to_u8(id), {}}, line, SendMode::Paced, other_text);
}

Status PadDevice::command(PacketId id, int line, const char* other_text) {
    auto reply = request(id, line, other_text);
    if (!reply) return make_unexpected(reply.error());
    return {};
}

Result<DeviceStatus, DeviceError> PadDevice::get_status() {
    auto reply = request(PacketId::GetStatus, traits_->lines.get_status);
    if (!reply) return make_unexpected(reply.error());
    // A reply too short for the four flags fails rather than reading past its data.
    ByteReader reader(reply->data);
    std::uint8_t flags[4] = {};
    for (auto& flag : flags) {
        auto byte = reader.u8();
        if (!byte) return make_unexpected(byte.error());
        flag = *byte;
    }
    // The bytes stand for key, light, hall and enabled in that order, and any nonzero byte is
    // true: 1, 0, 2, 1 sets all but light. Here light holds false for a zero byte, not an empty
    // optional.
    return DeviceStatus{flags[0] != 0, flags[1] != 0, flags[2] != 0, flags[3] != 0};
}

Status PadDevice::save_key_config() { return command(PacketId::SaveKeyConfig, traits_->lines.save_key_config); }

Status PadDevice::save_light_config() {
    return command(PacketId::SaveLightConfig, traits_->lines.save_light_config);
}

Status PadDevice::clear_key_config() { return command(PacketId::ClearKeyConfig, traits_->lines.clear_key_config); }

Status PadDevice::clear_light_config() {
    return command(PacketId::ClearLightConfig, traits_->lines.clear_light_config);
}

Status PadDevice::clear_hall_config() {
    return command(PacketId::ClearHallConfig, traits_->lines.clear_hall_config);
}

Status PadDevice::set_middle_point() {
    return command(PacketId::SetMiddlePoint, traits_->lines.set_middle_point, kCalibrationFailed);
}

Status PadDevice::calibration_key() {
    return command(PacketId::CalibrationKey, traits_->lines.calibration_key, kCalibrationFailed);
}

Status PadDevice::erase_firmware() {
    return command(PacketId::EraseFirmware, traits_->lines.erase_firmware, kExchangeFailed);
}

Status PadDevice::reset() { return command(PacketId::Reset, traits_->lines.reset); }

}  // namespace brinvex::pad
