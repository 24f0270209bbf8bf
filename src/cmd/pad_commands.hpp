#pragma once
// The command bodies of the three small pads, one per shape over the family's command traits:
//     (the probe traits of probe_family)
//     using Key = ...; using Light = ...;             // the interface forms
//     static Raw key_to_raw(const Key&);  static Result<Key, DeviceError> key_from_raw(const Raw&);
//     static RawLight light_to_raw(const Light&);  static Result<Light, DeviceError> light_from_raw(const RawLight&);
//     static Raw default_raw_key();  static RawLight default_raw_light();
// Each body holds its family's slot for its whole run. A configuration read the device object does
// not offer itself (the 4-key pad's key record, the SE v2.1 pad's both) is exchanged here.

#include <utility>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/packet.hpp"
#include "brinvex/src/packet_id.hpp"
#include "brinvex/src/pad/pad_device.hpp"
#include "brinvex/src/pad/record_codec.hpp"
#include "brinvex/src/result.hpp"
#include "src/cmd/device_slot.hpp"
#include "src/cmd/run_operation.hpp"

namespace brinvex_configurator::cmd::pad {

using brinvex::pad::PadDevice;

template <class Family>
using Slot = DeviceSlot<typename Family::Device>;

// GetKeyConfig or GetLightConfig as a bare exchange, the reply decoded whatever its id.
template <class Record, class Device>
brinvex::Result<Record, brinvex::DeviceError> read_record(Device& device, brinvex::PacketId id) {
    if (auto sent = device.send_packet(brinvex::Packet{brinvex::to_u8(id), {}}); !sent) {
        return brinvex::make_unexpected(sent.error());
    }
    auto reply = device.read_packet();
    if (!reply) return brinvex::make_unexpected(reply.error());
    return brinvex::pad::decode_record<Record>(reply->data);
}

template <class Family>
Result<void> calibration_key(Slot<Family>& slot) {
    return run_operation(slot, &PadDevice::calibration_key);
}

template <class Family>
Result<void> reset_middle_point(Slot<Family>& slot) {
    return run_operation(slot, &PadDevice::set_middle_point);
}

template <class Family>
Result<void> clear_config(Slot<Family>& slot) {
    return run_in_order(slot, &PadDevice::clear_hall_config, &PadDevice::clear_key_config,
                        &PadDevice::clear_light_config);
}

template <class Family>
Result<void> reset_device(Slot<Family>& slot) {
    return run_operation(slot, &PadDevice::reset);
}

template <class Family>
Result<void> erase_firmware(Slot<Family>& slot) {
    return run_operation(slot, &PadDevice::erase_firmware);
}

template <class Family>
Result<void> save_key_config(Slot<Family>& slot) {
    return run_operation(slot, &PadDevice::save_key_config);
}

template <class Family>
Result<void> save_light_config(Slot<Family>& slot) {
    return run_operation(slot, &PadDevice::save_light_config);
}

// The built-in defaults always pass their conversion.
template <class Family>
typename Family::Key get_default_key_config() {
    return Family::key_from_raw(Family::default_raw_key()).value();
}

template <class Family>
typename Family::Light get_default_light_config() {
    return Family::light_from_raw(Family::default_raw_light()).value();
}

// The decoded record replaces the cached one, then converts; undecodable data leave the cache as it
// was.
template <class Family>
Result<typename Family::Key> get_key_config(Slot<Family>& slot) {
    using Device = typename Family::Device;
    return slot.with_device([](Device& device) -> brinvex::Result<typename Family::Key, brinvex::DeviceError> {
        if constexpr (requires { device.get_key_config(); }) {
            if (auto read = device.get_key_config(); !read) return brinvex::make_unexpected(read.error());
        } else {
            auto record = read_record<typename Device::Keyboard>(device, brinvex::PacketId::GetKeyConfig);
            if (!record) return brinvex::make_unexpected(record.error());
            device.key_config = std::move(*record);
        }
        return Family::key_from_raw(*device.key_config);
    });
}

// A record whose lighting mode fails the family's check stays cached.
template <class Family>
Result<typename Family::Light> get_light_config(Slot<Family>& slot) {
    using Device = typename Family::Device;
    return slot.with_device([](Device& device) -> brinvex::Result<typename Family::Light, brinvex::DeviceError> {
        if constexpr (requires { device.get_light_config(); }) {
            if (auto read = device.get_light_config(); !read) return brinvex::make_unexpected(read.error());
        } else {
            auto record = read_record<typename Device::Light>(device, brinvex::PacketId::GetLightConfig);
            if (!record) return brinvex::make_unexpected(record.error());
            device.light_config = std::move(*record);
        }
        return Family::light_from_raw(*device.light_config);
    });
}

// The converted record is cached before it is sent and stays cached when the send fails.
template <class Family>
Result<void> set_key_config(Slot<Family>& slot, typename Family::Key config) {
    return slot.with_device([&](typename Family::Device& device) {
        device.key_config = Family::key_to_raw(config);
        return device.set_key_config();
    });
}

template <class Family>
Result<void> set_light_config(Slot<Family>& slot, typename Family::Light config) {
    return slot.with_device([&](typename Family::Device& device) {
        device.light_config = Family::light_to_raw(config);
        return device.set_light_config();
    });
}

template <class Family>
auto get_debug_value(Slot<Family>& slot) {
    return run_operation(slot, &Family::Device::debug);
}

}  // namespace brinvex_configurator::cmd::pad
