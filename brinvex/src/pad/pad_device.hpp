#pragma once
// The device object the three small pads share: one request per operation over the device link,
// and the two cached configuration records the commands read and replace.
//
// A family supplies a traits type (see brinvexv2se/src/brinvex.hpp):
//     using Keyboard = ...; using Light = ...; using LiveValues = ...;
//     static constexpr PadTraits traits{...};
//     static Result<LiveValues, DeviceError> read_live_values(std::span<const std::uint8_t>);
//     static constexpr bool reads_key_config, reads_light_config;
// and its device object is `class Brinvex final : public pad::Pad<Family>`.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/logger.h>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/device_io.hpp"
#include "brinvex/src/device_link.hpp"
#include "brinvex/src/family.hpp"
#include "brinvex/src/packet.hpp"
#include "brinvex/src/packet_id.hpp"
#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/pad/debug_text.hpp"
#include "brinvex/src/pad/record_codec.hpp"
#include "brinvex/src/records.hpp"
#include "common/result.hpp"

namespace brinvex::pad {

// The line each operation names in the two standard-error lines of an unexpected reply.
struct OperationLines {
    int get_device_name;
    int get_firmware_version;
    int get_status;
    int debug;
    int set_key_config;
    int set_light_config;
    int save_key_config;
    int save_light_config;
    int clear_key_config;
    int clear_light_config;
    int clear_hall_config;
    int set_middle_point;
    int calibration_key;
    int erase_firmware;
    int reset;
};

struct PadTraits {
    const FamilyTraits* link;
    OperationLines lines;
    SendMode config_write_mode;            // Padded on the SE pads, Paced on the 4-key pad
    spdlog::level::level_enum config_log;  // level of the record logged before a configuration write
};

inline constexpr const char* kCalibrationFailed = "在校准轴体时出错";
inline constexpr const char* kExchangeFailed = "数据交互时出错";

class PadDevice {
public:
    PadDevice(std::unique_ptr<DeviceIo> io, const PadTraits& traits, Sleeper& sleeper);

    // The open device, for draining its pending input.
    DeviceIo& io() { return link_.io(); }

    // Framing for the commands that read a configuration themselves: the reply comes back whatever
    // its id.
    Status send_packet(Packet packet) { return link_.send_packet(std::move(packet)); }
    Result<Packet, DeviceError> read_packet() { return link_.read_packet(); }
    Result<bool, DeviceError> ping() { return link_.ping(); }

    Status get_device_name() { return link_.get_device_name(traits_->lines.get_device_name); }
    Status get_firmware_version() { return link_.get_firmware_version(traits_->lines.get_firmware_version); }
    const std::optional<std::string>& device_name() const { return link_.device_name(); }
    const std::optional<std::string>& firmware_version() const { return link_.firmware_version(); }

    Result<DeviceStatus, DeviceError> get_status();

    Status save_key_config();
    Status save_light_config();
    Status clear_key_config();
    Status clear_light_config();
    Status clear_hall_config();
    Status set_middle_point();
    Status calibration_key();
    Status erase_firmware();
    Status reset();

protected:
    const OperationLines& lines() const { return traits_->lines; }

    // Sends an empty request and requires an Ok reply.
    Result<Packet, DeviceError> request(PacketId id, int line, const char* other_text = nullptr);
    // Logs "<label><record text>", sends `cbor` in the family's write frame and requires an Ok reply.
    template <class Record>
    Status write_config(PacketId id, const Record& record, std::vector<std::uint8_t> cbor, const char* label,
                        int line) {
        if (log_->should_log(traits_->config_log)) log_->log(traits_->config_log, "{}{}", label, debug_text(record));
        auto reply = link_.request(Packet{to_u8(id), std::move(cbor)}, line, traits_->config_write_mode);
        if (!reply) return make_unexpected(reply.error());
        return {};
    }
    Status send_padded(Packet packet) { return link_.send_packet(std::move(packet), SendMode::Padded); }
    // Sends an empty request and takes the reply whatever its id.
    Result<Packet, DeviceError> exchange(PacketId id) { return link_.exchange(Packet{to_u8(id), {}}); }

private:
    Status command(PacketId id, int line, const char* other_text = nullptr);

    const PadTraits* traits_;
    DeviceLink link_;
    std::shared_ptr<spdlog::logger> log_;
};

template <class Family>
class Pad : public PadDevice {
public:
    using Keyboard = typename Family::Keyboard;
    using Light = typename Family::Light;
    using LiveValues = typename Family::LiveValues;

    explicit Pad(std::unique_ptr<DeviceIo> io, Sleeper& sleeper = system_sleeper())
        : PadDevice(std::move(io), Family::traits, sleeper) {}

    // The records last read from the pad or last handed to it; the commands replace them directly.
    std::optional<Keyboard> key_config;
    std::optional<Light> light_config;

    // The padded frame, in which the SE pads write their configurations.
    Status send_packet_padded(Packet packet)
        requires(Family::traits.config_write_mode == SendMode::Padded)
    {
        return send_padded(std::move(packet));
    }

    Status set_key_config() {
        if (!key_config) return make_unexpected(DeviceError(DeviceError::EmptyConfig{}));
        return write_config(PacketId::SetKeyConfig, *key_config, cbor::encode(*key_config),
                            "写入键盘配置：", lines().set_key_config);
    }

    Status set_light_config() {
        if (!light_config) return make_unexpected(DeviceError(DeviceError::EmptyConfig{}));
        return write_config(PacketId::SetLightConfig, *light_config, cbor::encode(*light_config),
                            "写入灯光配置：", lines().set_light_config);
    }

    // Reads the key configuration into key_config; the reply id is not examined.
    Status get_key_config()
        requires Family::reads_key_config
    {
        auto reply = exchange(PacketId::GetKeyConfig);
        if (!reply) return make_unexpected(reply.error());
        auto record = decode_record<Keyboard>(reply->data);
        if (!record) return make_unexpected(record.error());
        key_config = std::move(*record);
        return {};
    }

    // Reads the light configuration into light_config; the reply id is not examined.
    Status get_light_config()
        requires Family::reads_light_config
    {
        auto reply = exchange(PacketId::GetLightConfig);
        if (!reply) return make_unexpected(reply.error());
        auto record = decode_record<Light>(reply->data);
        if (!record) return make_unexpected(record.error());
        light_config = std::move(*record);
        return {};
    }

    // The live key values.
    Result<LiveValues, DeviceError> debug() {
        auto reply = request(PacketId::Debug, lines().debug);
        if (!reply) return make_unexpected(reply.error());
        return Family::read_live_values(reply->data);
    }
};

}  // namespace brinvex::pad
