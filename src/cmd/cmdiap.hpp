#pragma once
// The boot-loader commands: the probes of both boot loaders, and the 4-key pad's firmware upload
// (connect_iap, iap_start, iap_flush) with its progress event.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "src/cmd/error.hpp"
#include "src/cmd/hid_context.hpp"
#include "src/cmd/probe.hpp"
#include "src/cmd/slots.hpp"
#include "src/platform/event_sink.hpp"

namespace brinvex_configurator::cmdiap {

// The upload's progress event: [offset reached, phase].
inline constexpr const char* kProgressEvent = "iap_process";
inline constexpr int kPhaseProgramming = 1;
inline constexpr int kPhaseVerifying = 2;

// The pad boot loader ("Brinvex", "IAP") and the keyboard boot loader ("Tamsel", "IAP"); no I/O.
std::optional<cmd::ScannedDevice> probe_brinvex_iap(const cmd::HidRecord& record);
std::optional<cmd::ScannedDevice> probe_tamsel_iap(const cmd::HidRecord& record);

// An image the pad's boot loader takes: more than 512 bytes, the bytes 73 00 10 00 from position 52,
// and short enough that every chunk starts below the 16-bit offset's limit.
bool image_accepted(std::span<const std::uint8_t> image);

// Opens the first pad boot loader of a fresh enumeration into the slot; device_not_found, slot
// untouched, when there is none or it cannot be opened.
cmd::Result<void> connect_iap(cmd::IapSlot& iapDevice);
// Checks the image before anything else (0 for one it rejects, without looking at the slot), then
// erases the device and answers the image length.
cmd::Result<std::size_t> iap_start(cmd::IapSlot& iapDevice, std::vector<std::uint8_t> data);
// Programs, then verifies the whole image, emitting the progress event after each step; answers
// at once when no upload was started.
cmd::Result<void> iap_flush(cmd::IapSlot& iapDevice, platform::EventSink& app);

}  // namespace brinvex_configurator::cmdiap
