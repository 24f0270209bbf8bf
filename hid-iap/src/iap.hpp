#pragma once
// Firmware upload to the pad's boot loader: erase, the image in 60-byte chunks, the image again in a
// verify pass, then end. Each step is one output report answered (but for the end) by a two-byte
// status of zeros.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "brinvex/src/device_io.hpp"
#include "common/result.hpp"
#include "hid-iap/src/iap_error.hpp"

namespace hid_iap {

enum class IapState : std::uint8_t { Idle = 0, Programming = 1, Verifying = 2 };

inline constexpr std::size_t kChunkSize = 60;
// Every byte of the image must lie at an offset that 16 bits hold. Beyond that the offsets reported
// as progress wrap, and beyond 65,580 bytes so do those sent with the chunks. (The last offset of a
// 65,536-byte image reads 0, as does the switch to verifying that follows it.)
inline constexpr std::size_t kMaxFirmwareSize = 65536;
// A boot loader that stays silent this long after a step is taken as gone.
inline constexpr std::chrono::milliseconds kStatusTimeout{20000};

class IAP {
public:
    explicit IAP(std::unique_ptr<brinvex::DeviceIo> device) : device_(std::move(device)) {}

    // Erases the device and begins the programming pass; returns the image length.
    brinvex::Result<std::size_t, IapError> start(std::vector<std::uint8_t> firmware);
    // Sends the next chunk of the programming pass, or switches to verifying (returning 0).
    brinvex::Result<std::uint16_t, IapError> program_chunk();
    // Sends the next chunk of the verify pass, or ends the upload (returning the offset unchanged).
    brinvex::Result<std::uint16_t, IapError> verify_chunk();

    IapState state() const { return state_; }
    std::uint16_t offset() const { return offset_; }

private:
    brinvex::Result<std::uint16_t, IapError> send_chunk(IapCommand command);
    brinvex::Result<void, IapError> write_report(IapCommand command, std::uint8_t length,
                                                 std::span<const std::uint8_t> bytes);
    brinvex::Result<void, IapError> read_status(IapCommand command);
    void begin_pass(IapState state);

    std::unique_ptr<brinvex::DeviceIo> device_;
    std::optional<std::vector<std::uint8_t>> firmware_;
    // Index of the next byte to send in the current pass. It moves only after the device confirmed a
    // chunk, so a failed step can be neither skipped nor sent twice.
    std::optional<std::size_t> position_;
    std::uint16_t offset_ = 0;
    IapState state_ = IapState::Idle;
};

}  // namespace hid_iap
