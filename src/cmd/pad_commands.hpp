#pragma once
// The command bodies of the three small pads that the boards do not share
// (src/cmd/common_commands.hpp has those), one per shape over the family's command traits:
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
#include "common/result.hpp"
#include "src/cmd/common_commands.hpp"
#include "src/cmd/run_operation.hpp"

namespace brinvex_configurator::cmd::pad {

using brinvex::pad::PadDevice;

// The pad's two configurations: the interface form, the device object's cache, the reads and the
// write of each, and the family's conversions.
struct KeyPart {
    template <class Family>
    using Value = typename Family::Key;
    static constexpr brinvex::PacketId get_id = brinvex::PacketId::GetKeyConfig;
    static auto& cache(auto& device) { return device.key_config; }
    template <class Device>
    static constexpr bool device_reads = requires(Device& device) { device.get_key_config(); };
    static brinvex::Status device_read(auto& device) { return device.get_key_config(); }
    static brinvex::Status send(auto& device) { return device.set_key_config(); }
    template <class Family>
    static auto from_raw(const auto& raw) { return Family::key_from_raw(raw); }
    template <class Family>
    static auto to_raw(const Value<Family>& value) { return Family::key_to_raw(value); }
};

struct LightPart {
    template <class Family>
    using Value = typename Family::Light;
    static constexpr brinvex::PacketId get_id = brinvex::PacketId::GetLightConfig;
    static auto& cache(auto& device) { return device.light_config; }
    template <class Device>
    static constexpr bool device_reads = requires(Device& device) { device.get_light_config(); };
    static brinvex::Status device_read(auto& device) { return device.get_light_config(); }
    static brinvex::Status send(auto& device) { return device.set_light_config(); }
    template <class Family>
    static auto from_raw(const auto& raw) { return Family::light_from_raw(raw); }
    template <class Family>
    static auto to_raw(const Value<Family>& value) { return Family::light_to_raw(value); }
};

// A bare GetKeyConfig or GetLightConfig exchange, the reply decoded whatever its id.
template <class Record, class Device>
brinvex::Result<Record, brinvex::DeviceError> read_record(Device& device, brinvex::PacketId id) {
    if (auto sent = device.send_packet(brinvex::Packet{brinvex::to_u8(id), {}}); !sent) {
        return brinvex::make_unexpected(sent.error());
    }
    auto reply = device.read_packet();
    if (!reply) return brinvex::make_unexpected(reply.error());
    return brinvex::pad::decode_record<Record>(reply->data);
}

// The decoded record replaces the cached one; undecodable data leave the cache as it was.
template <class Part, class Device>
brinvex::Status read_into_cache(Device& device) {
    if constexpr (Part::template device_reads<Device>) {
        return Part::device_read(device);
    } else {
        auto& cache = Part::cache(device);
        using Record = typename std::remove_reference_t<decltype(cache)>::value_type;
        auto record = read_record<Record>(device, Part::get_id);
        if (!record) return brinvex::make_unexpected(record.error());
        cache = std::move(*record);
        return {};
    }
}

// The converted record is cached before it is sent and stays cached when the send fails.
template <class Family, class Part>
brinvex::Status cache_and_send(typename Family::Device& device, const typename Part::template Value<Family>& value) {
    Part::cache(device) = Part::template to_raw<Family>(value);
    return Part::send(device);
}

// A record that fails the conversion's check stays cached.
template <class Family, class Part>
Result<typename Part::template Value<Family>> get_config(SlotOf<Family>& slot) {
    using Device = typename Family::Device;
    using Value = typename Part::template Value<Family>;
    return slot.with_device([](Device& device) -> brinvex::Result<Value, brinvex::DeviceError> {
        if (auto read = read_into_cache<Part>(device); !read) return brinvex::make_unexpected(read.error());
        return Part::template from_raw<Family>(*Part::cache(device));
    });
}

template <class Family, class Part>
Result<void> set_config(SlotOf<Family>& slot, typename Part::template Value<Family> config) {
    return slot.with_device(
        [&](typename Family::Device& device) { return cache_and_send<Family, Part>(device, config); });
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

template <class Family>
Result<void> calibration_key(SlotOf<Family>& slot) {
    return run_operation(slot, &PadDevice::calibration_key);
}

template <class Family>
Result<void> reset_middle_point(SlotOf<Family>& slot) {
    return run_operation(slot, &PadDevice::set_middle_point);
}

template <class Family>
Result<void> clear_config(SlotOf<Family>& slot) {
    return run_in_order(slot, &PadDevice::clear_hall_config, &PadDevice::clear_key_config,
                        &PadDevice::clear_light_config);
}

template <class Family>
Result<void> save_light_config(SlotOf<Family>& slot) {
    return run_operation(slot, &PadDevice::save_light_config);
}

template <class Family>
auto get_debug_value(SlotOf<Family>& slot) {
    return run_operation(slot, &Family::Device::debug);
}

}  // namespace brinvex_configurator::cmd::pad
