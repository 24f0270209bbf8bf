#pragma once
// The device object the 64-key keyboard and the v3 pad share: one request per operation over the
// device link. The two differ in how many keys they report on, in how many parts a reply series
// comes, and in the lines their diagnostics name; the configuration record and what is done with it
// stay with each family.
//
// A family supplies a traits type (see tamsel/src/trellwick.hpp):
//     static constexpr const FamilyTraits* link;
//     static constexpr OperationLines lines;
//     static constexpr std::size_t key_count;        // keys with live values and calibration data
//     static constexpr std::size_t state_part_keys;  // keys per DebugKeyState and CalibrateKeyStatus reply
//     static constexpr std::array<std::size_t, N> value_part_keys;  // keys per DebugValue reply, by part
//     static constexpr std::size_t hall_part_keys;   // keys per GetHallConfig reply
//     static constexpr std::size_t debug_records;    // records per Debug reply
// and its device object derives from `board::Board<Traits>`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "brinvex/src/board_replies.hpp"
#include "brinvex/src/cbor/error.hpp"
#include "brinvex/src/cbor/writer.hpp"
#include "brinvex/src/device_error.hpp"
#include "brinvex/src/device_io.hpp"
#include "brinvex/src/device_link.hpp"
#include "brinvex/src/family.hpp"
#include "brinvex/src/packet.hpp"
#include "brinvex/src/packet_id.hpp"
#include "brinvex/src/records.hpp"
#include "common/result.hpp"

namespace brinvex::board {

// The line each operation names in the two diagnostic lines of an unexpected reply.
struct OperationLines {
    int get_device_name;
    int get_firmware_version;
    int get_status;
    int debug;
    int get_hall_config;
    int set_key_config;
    int save_key_config;
    int clear_key_config;
    int clear_hall_config;
    int calibration_key;
    int erase_firmware;
    int reset;
};

inline constexpr const char* kExchangeFailed = "数据交互时出错";
inline constexpr const char* kCalibrationFailed = "校准轴体出错";

class BoardDevice {
public:
    BoardDevice(std::unique_ptr<DeviceIo> io, const FamilyTraits& family, const OperationLines& lines,
                Sleeper& sleeper);

    DeviceLink& link() { return link_; }
    DeviceIo& io() { return link_.io(); }

    Result<bool, DeviceError> ping() { return link_.ping(); }

    Status get_device_name() { return link_.get_device_name(lines_->get_device_name); }
    const std::optional<std::string>& device_name() const { return link_.device_name(); }
    const std::optional<std::string>& firmware_version() const { return link_.firmware_version(); }

    Result<DeviceStatus, DeviceError> get_status();
    Status reset();
    Status erase_firmware();
    // Calibrates the given keys (key indices, sent in the given order).
    Status calibration_key(std::span<const std::uint8_t> keys);

    Status save_key_config();
    Status clear_key_config();
    Status clear_hall_config();

protected:
    // The families offer get_firmware_version themselves: the keyboard also sets its record form.
    Status read_firmware_version() { return link_.get_firmware_version(lines_->get_firmware_version); }

    // Reads the configuration record with `decode`; the reply is the record whatever its id.
    template <class Record>
    Result<Record, DeviceError> read_record(Result<Record, cbor::Error> (*decode)(std::span<const std::uint8_t>)) {
        auto reply = link_.exchange(Packet{to_u8(PacketId::GetKeyConfig), {}});
        if (!reply) return make_unexpected(reply.error());
        auto record = decode(reply->data);
        if (!record) return make_unexpected(cbor_parse_failed(record.error()));
        return std::move(*record);
    }
    // Sends an encoded configuration record and requires an Ok reply.
    Status write_record(cbor::Bytes record);

    // Fetches part `part` of a reply series: the reply whatever its id, or, with a line, only an Ok reply.
    Result<Packet, DeviceError> fetch_part(PacketId id, std::uint8_t part, std::optional<int> line);
    // One Debug reply, unpaced; its part number is sent unchanged.
    Result<Packet, DeviceError> fetch_debug(std::uint8_t part);

    const OperationLines& lines() const { return *lines_; }

private:
    static DeviceError cbor_parse_failed(const cbor::Error& error);
    // Sends a request and requires an Ok reply.
    Status command(PacketId id, int line, SendMode mode = SendMode::Paced, const char* other_text = nullptr);
    Status command_packet(Packet packet, int line, SendMode mode = SendMode::Paced, const char* other_text = nullptr);

    const OperationLines* lines_;
    DeviceLink link_;
};

template <std::size_t Keys, std::size_t PartKeys>
constexpr std::array<std::size_t, Keys / PartKeys> equal_parts() {
    static_assert(Keys % PartKeys == 0, "reply parts must cover the keys exactly");
    std::array<std::size_t, Keys / PartKeys> parts{};
    parts.fill(PartKeys);
    return parts;
}

template <class Traits>
class Board : public BoardDevice {
public:
    static constexpr std::size_t kKeys = Traits::key_count;

    explicit Board(std::unique_ptr<DeviceIo> io, Sleeper& sleeper = system_sleeper())
        : BoardDevice(std::move(io), *Traits::link, Traits::lines, sleeper) {}

    Result<std::array<std::uint8_t, kKeys>, DeviceError> debug_key_state() {
        std::array<std::uint8_t, kKeys> states{};
        auto read = read_parts(PacketId::DebugKeyState, kStateParts, std::nullopt, states, read_key_states);
        if (!read) return make_unexpected(read.error());
        return states;
    }

    Result<std::array<std::uint16_t, kKeys>, DeviceError> debug_value() {
        std::array<std::uint16_t, kKeys> values{};
        auto read = read_parts(PacketId::DebugValue, Traits::value_part_keys, std::nullopt, values,
                               read_live_values);
        if (!read) return make_unexpected(read.error());
        return values;
    }

    Result<std::array<HallRange, kKeys>, DeviceError> get_hall_config() {
        std::array<HallRange, kKeys> ranges{};
        auto read = read_parts(PacketId::GetHallConfig, kHallParts, lines().get_hall_config, ranges,
                               read_hall_ranges);
        if (!read) return make_unexpected(read.error());
        return ranges;
    }

    Result<std::array<bool, kKeys>, DeviceError> calibrate_key_status() {
        std::array<bool, kKeys> flags{};
        auto read = read_parts(PacketId::CalibrateKeyStatus, kStateParts, std::nullopt, flags,
                               read_calibration_flags);
        if (!read) return make_unexpected(read.error());
        return flags;
    }

protected:
    // The records of one Debug reply.
    Result<std::array<KeyDebugRecord, Traits::debug_records>, DeviceError> debug_records(std::uint8_t part) {
        auto reply = fetch_debug(part);
        if (!reply) return make_unexpected(reply.error());
        std::array<KeyDebugRecord, Traits::debug_records> records{};
        auto read = read_debug_records(reply->data, records);
        if (!read) return make_unexpected(read.error());
        return records;
    }

private:
    static constexpr auto kStateParts = equal_parts<kKeys, Traits::state_part_keys>();
    static constexpr auto kHallParts = equal_parts<kKeys, Traits::hall_part_keys>();
    static_assert(std::accumulate(Traits::value_part_keys.begin(), Traits::value_part_keys.end(), std::size_t{0}) ==
                      kKeys,
                  "the live-value parts must cover the keys exactly");

    // Fills `out` from parts 0, 1, ... of `id`, part p holding part_keys[p] entries; the first failure
    // ends the series.
    template <class T, std::size_t Parts>
    Status read_parts(PacketId id, const std::array<std::size_t, Parts>& part_keys, std::optional<int> line,
                      std::array<T, kKeys>& out,
                      Result<void, DeviceError> (*read)(std::span<const std::uint8_t>, std::span<T>)) {
        std::size_t first = 0;
        for (std::size_t part = 0; part < Parts; ++part) {
            auto reply = fetch_part(id, static_cast<std::uint8_t>(part), line);
            if (!reply) return make_unexpected(reply.error());
            auto filled = read(reply->data, std::span<T>(out).subspan(first, part_keys[part]));
            if (!filled) return make_unexpected(filled.error());
            first += part_keys[part];
        }
        return {};
    }
};

}  // namespace brinvex::board
