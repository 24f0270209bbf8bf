/*
 * Recognises the two boot loaders and runs a firmware upload in three calls whose order matters.
 * connect_iap puts an IAP object into the slot, iap_start hands it a checked image, and iap_flush
 * steps it until its state is Idle. That object's state is what links the calls.
 */
#include "src/cmd/cmdiap.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "brinvex/src/device_io.hpp"
#include "brinvex/src/log.hpp"
#include "hid-iap/src/iap.hpp"
#include "src/cmd/connect.hpp"
#include "src/cmd/product_ids.hpp"

namespace brinvex_configurator::cmdiap {

namespace {

constexpr const char* kLogTarget = "brinvex_configurator::cmdiap";
// An inclusive minimum: 512 bytes are refused, 513 are enough.
constexpr std::size_t kMinImageSize = 513;
constexpr std::size_t kMarkerOffset = 52;
constexpr std::array<std::uint8_t, 4> kMarker{0x73, 0x00, 0x10, 0x00};
constexpr std::chrono::milliseconds kStepPause{1};

}  // namespace

std::optional<cmd::ScannedDevice> probe_brinvex_iap(const cmd::HidRecord& record) {
    return cmd::probe_boot_loader(record, cmd::kProductIdPadBootLoader, "Brinvex");
}

std::optional<cmd::ScannedDevice> probe_tamsel_iap(const cmd::HidRecord& record) {
    return cmd::probe_boot_loader(record, cmd::kProductIdKbBootLoader, "Tamsel");
}

// The size tests must stay first: they short-circuit, so bytes 52 to 55 are read only when they
// exist, and an empty image is simply refused.
bool image_accepted(std::span<const std::uint8_t> image) {
    return image.size() >= kMinImageSize && image.size() <= hid_iap::kMaxFirmwareSize &&
           std::equal(kMarker.begin(), kMarker.end(), image.begin() + kMarkerOffset);
}

cmd::Result<void> connect_iap(cmd::IapSlot& iapDevice) {
    auto log = brinvex::logger(kLogTarget);
    auto hid = cmd::open_first_found(
        [](const cmd::HidLibrary&, const cmd::HidRecord& record) { return probe_brinvex_iap(record); });
    if (!hid) {
        log->warn(cmd::kConnectFailed);
        return brinvex::make_unexpected(cmd::Error::device_not_found());
    }
    auto upload = std::make_unique<hid_iap::IAP>(std::move(hid));
    // Locked only after the device is found and opened, so other users of the slot wait just for
    // the swap.
    auto guard = iapDevice.lock();
    log->info("固件更新");
    guard.replace(std::move(upload));
    return {};
}

cmd::Result<std::size_t> iap_start(cmd::IapSlot& iapDevice, std::vector<std::uint8_t> data) {
    // A refusal is a successful result holding 0, so callers have to test the value as well as the
    // error.
    if (!image_accepted(data)) return 0;
    return iapDevice.with_device([&](hid_iap::IAP& iap) { return iap.start(std::move(data)); });
}

cmd::Result<void> iap_flush(cmd::IapSlot& iapDevice, platform::EventSink& app) {
    // Held until the function returns, so other users of the slot wait for the whole transfer.
    auto guard = iapDevice.lock();
    if (guard.empty()) return brinvex::make_unexpected(cmd::Error::device_disconnected());
    hid_iap::IAP& iap = *guard;
    while (iap.state() != hid_iap::IapState::Idle) {
        // Sampled before the step because a chunk call can change the state; the event then names
        // the phase the step belonged to.
        const bool programming = iap.state() == hid_iap::IapState::Programming;
        auto offset = programming ? iap.program_chunk() : iap.verify_chunk();
        // A failed step ends the upload without a progress event for it.
        if (!offset) return brinvex::make_unexpected(cmd::Error(std::move(offset.error())));
        brinvex::system_sleeper().sleep(kStepPause);
        // For example, offset 1024 reached while programming goes out as [1024, 1].
        app.emit(kProgressEvent, nlohmann::json::array({*offset, programming ? kPhaseProgramming : kPhaseVerifying}));
    }
    return {};
}

}  // namespace brinvex_configurator::cmdiap
