#pragma once
// The request/reply exchange every device family speaks, and the fields every device object shares:
// the open device and the device name and firmware version once read.
//
// Sends are paced: 5 ms after each output report. Replies longer than one input report are fetched
// report by report, each further one requested by an acknowledgement carrying a counter.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <spdlog/logger.h>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/device_io.hpp"
#include "brinvex/src/family.hpp"
#include "brinvex/src/packet.hpp"
#include "common/result.hpp"

namespace brinvex {

using Status = Result<void, DeviceError>;

inline constexpr std::chrono::milliseconds kReportPause{5};
inline constexpr std::chrono::milliseconds kPingTimeout{1000};
// No healthy operation keeps the device silent this long; a longer silence is taken as a lost device.
inline constexpr std::chrono::milliseconds kReplyTimeout{20000};

enum class SendMode {
    Paced,    // plain frame, a pause after every report
    Padded,   // frame padded to 62 data bytes, paced
    Unpaced,  // plain frame, no pauses and no report log
};

class DeviceLink {
public:
    DeviceLink(std::unique_ptr<DeviceIo> io, const FamilyTraits& traits, Sleeper& sleeper = system_sleeper());

    DeviceIo& io() { return *io_; }
    const FamilyTraits& traits() const { return *traits_; }

    Status send_packet(Packet packet, SendMode mode = SendMode::Paced);
    Result<Packet, DeviceError> read_packet();
    // True when the device answers a ping with a Ping reply within the ping time-out.
    Result<bool, DeviceError> ping();

    // The common operation pattern: send, read the reply and require the id Ok. Any other id writes the
    // two diagnostic lines to standard error, naming `line`, and fails with UnexceptedResponse, or with
    // Other(`other_text`) when one is given.
    Result<Packet, DeviceError> request(Packet packet, int line, SendMode mode = SendMode::Paced,
                                        const char* other_text = nullptr);
    // Send and read, taking the reply whatever its id.
    Result<Packet, DeviceError> exchange(Packet packet, SendMode mode = SendMode::Paced);

    // Read the device name / firmware version into the cache; `line` is the operation's diagnostic line.
    Status get_device_name(int line);
    Status get_firmware_version(int line);
    const std::optional<std::string>& device_name() const { return device_name_; }
    const std::optional<std::string>& firmware_version() const { return firmware_version_; }

private:
    // Takes the id and the length from the first report in `buffer` and collects the data, calling
    // next(buffer, counter) for each further report; next answers false when none came, which ends
    // the reply without a packet.
    template <class Next>
    Result<std::optional<Packet>, DeviceError> collect_reply(InputReport& buffer, Next&& next);
    Result<std::string, DeviceError> read_text(PacketId id, int line);
    void report_unexpected(const Packet& reply, int line) const;

    std::unique_ptr<DeviceIo> io_;
    const FamilyTraits* traits_;
    Sleeper* sleeper_;
    std::shared_ptr<spdlog::logger> log_;
    std::optional<std::string> device_name_;
    std::optional<std::string> firmware_version_;
};

}  // namespace brinvex
