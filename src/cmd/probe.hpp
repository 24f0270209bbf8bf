#pragma once
// The probes: whether one device record of an enumeration is a device of a family and, if so, what
// it answers. A family probe opens the record, pings it and reads its name and firmware version on a
// device object of its own, which it drops: a probe never leaves a device open. A boot-loader probe
// only looks at the ids.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/cmd/hid_context.hpp"
#include "src/cmd/product_ids.hpp"
#include "src/device/clear_input.hpp"
#include "src/device/hid_device.hpp"

namespace brinvex_configurator::cmd {

// What a probe found.
struct ScannedDevice {
    std::string device_name;       // empty when the device did not answer GetDeviceName
    std::string firmware_version;  // empty when it did not answer GetFirmwareVersion; "IAP" for a boot loader
    std::optional<std::string> serial_number;
    HidRecord record;              // the record it came from
};

// The four debug lines of a device that answered the ping.
void log_probed(std::string_view log_target, const HidRecord& record);

// A family probe, over the family's command traits:
//     using Device = ...;                                  // the device object
//     static constexpr std::uint16_t product_id;
//     static constexpr std::string_view log_target;
//     static constexpr bool drains_input;                  // drain pending input before the ping
//     static constexpr bool reports_serial;                // the entry carries the record's serial number
// Every failure (other ids, an open the library refuses, no Ping reply) answers nothing.
template <class Family>
std::optional<ScannedDevice> probe_family(const HidLibrary& library, const HidRecord& record) {
    if (record.vendor_id != kVendorId || record.product_id != Family::product_id) return std::nullopt;
    auto hid = library.open(record);
    if (!hid) return std::nullopt;
    if constexpr (Family::drains_input) (void)device::clear_input(*hid);
    typename Family::Device device(std::move(hid));
    auto pong = device.ping();
    if (!pong || !*pong) return std::nullopt;
    log_probed(Family::log_target, record);
    // A device that answers the ping is listed even when it does not answer these.
    (void)device.get_device_name();
    (void)device.get_firmware_version();
    return ScannedDevice{device.device_name().value_or(""), device.firmware_version().value_or(""),
                         Family::reports_serial ? record.serial_number : std::nullopt, record};
}

// A boot-loader probe: the fixed name and the version "IAP" for a record with our vendor id and
// `product_id`. No I/O.
std::optional<ScannedDevice> probe_boot_loader(const HidRecord& record, std::uint16_t product_id,
                                               std::string_view name);

// A fresh enumeration, `probe` (called as probe(library, record)) over every record in enumeration
// order, and the first entry found opened again. Nothing when the enumeration fails, nothing is
// found or the first entry cannot be opened (the others are not tried).
template <class Probe>
std::unique_ptr<device::HidDevice> open_first_found(Probe&& probe) {
    auto library = HidLibrary::enumerate();
    if (!library) return nullptr;
    std::vector<ScannedDevice> found;
    for (const auto& record : library->devices()) {
        if (auto entry = probe(*library, record)) found.push_back(std::move(*entry));
    }
    if (found.empty()) return nullptr;
    return library->open(found.front().record);
}

}  // namespace brinvex_configurator::cmd
