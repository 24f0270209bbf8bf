/*
 * Runs a firmware upload as a small state machine that the caller drives one call at a time. start
 * erases the device and opens the programming pass; program_chunk and verify_chunk then walk the
 * same image through send_chunk, and the call that finds no bytes left changes the state instead
 * of sending a chunk. Every report passes through write_report, and all but the closing one wait
 * for read_status.
 */
#include "hid-iap/src/iap.hpp"

#include <algorithm>

namespace hid_iap {

using brinvex::make_unexpected;
using brinvex::Result;

Result<std::size_t, IapError> IAP::start(std::vector<std::uint8_t> firmware) {
    // Checked before any member changes, so a refused image leaves a running upload as it was.
    if (firmware.size() > kMaxFirmwareSize) return make_unexpected(IapError::FirmwareTooLarge{firmware.size()});
    firmware_ = std::move(firmware);
    // A position into the previous image means nothing for this one.
    position_.reset();
    if (auto r = write_report(IapCommand::Erase, 0, {}); !r) return make_unexpected(r.error());
    if (auto r = read_status(IapCommand::Erase); !r) return make_unexpected(r.error());
    begin_pass(IapState::Programming);
    return firmware_->size();
}

Result<std::uint16_t, IapError> IAP::program_chunk() {
    if (state_ != IapState::Programming) return make_unexpected(IapError::State{"IAP is not in programming state"});
    if (!position_ || !firmware_) return make_unexpected(IapError::NoFirmwareData{});
    // A 120-byte image gets here on the third call. An empty image gets here on the first, so it
    // sends no chunk at all.
    if (*position_ >= firmware_->size()) {
        begin_pass(IapState::Verifying);
        return 0;
    }
    return send_chunk(IapCommand::Program);
}

Result<std::uint16_t, IapError> IAP::verify_chunk() {
    if (state_ != IapState::Verifying) return make_unexpected(IapError::State{"IAP is not in verifying state"});
    if (!position_ || !firmware_) return make_unexpected(IapError::NoFirmwareData{});
    if (*position_ >= firmware_->size()) {
        state_ = IapState::Idle;
        if (auto r = write_report(IapCommand::End, 0x02, {}); !r) return make_unexpected(r.error());
        return offset_;
    }
    return send_chunk(IapCommand::Verify);
}

void IAP::begin_pass(IapState state) {
    position_ = 0;
    offset_ = 0;
    state_ = state;
}

Result<std::uint16_t, IapError> IAP::send_chunk(IapCommand command) {
    // Callers have checked that position_ is below the image size, so the subtraction cannot wrap.
    // For 361 bytes, six chunks of 60 are followed by min(60, 1) = 1.
    const std::size_t n = std::min(kChunkSize, firmware_->size() - *position_);
    const std::span<const std::uint8_t> chunk(firmware_->data() + *position_, n);
    if (auto r = write_report(command, static_cast<std::uint8_t>(n), chunk); !r) return make_unexpected(r.error());
    if (auto r = read_status(command); !r) return make_unexpected(r.error());
    *position_ += n;
    // Moved only after write_report has used it: the report carries the offset where its chunk
    // starts, the caller gets the one where it ends.
    offset_ = static_cast<std::uint16_t>(offset_ + n);
    return offset_;
}

Result<void, IapError> IAP::write_report(IapCommand command, std::uint8_t length, std::span<const std::uint8_t> bytes) {
    brinvex::OutputReport report{};
    report[1] = static_cast<std::uint8_t>(command);
    report[2] = length;
    // Erase and End keep zeros here, even when offset_ still holds the progress of an earlier
    // pass.
    if (command == IapCommand::Program || command == IapCommand::Verify) {
        report[3] = static_cast<std::uint8_t>(offset_ & 0xFF);  // little-endian, unlike the packet protocol
        report[4] = static_cast<std::uint8_t>(offset_ >> 8);
    }
    std::copy(bytes.begin(), bytes.end(), report.begin() + 5);
    if (!device_->write(report)) return make_unexpected(IapError::Hid{});
    return {};
}

Result<void, IapError> IAP::read_status(IapCommand command) {
    brinvex::InputReport status{};
    auto n = device_->read_timeout(status, kStatusTimeout);
    if (!n || *n == 0) return make_unexpected(IapError::Hid{});
    if (status[0] != 0 || status[1] != 0) return make_unexpected(IapError::CommandFailed{command});
    return {};
}

}  // namespace hid_iap
