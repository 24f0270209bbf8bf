#pragma once
// Opening a device that a device-list entry sent back by the page names. The entry is outside input:
// a path in it could name any file of the system. So a device is opened only when it is one of the
// current enumeration's records with our vendor id and a product id of the family the entry's name
// selects; every entry the device list gives passes.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "brinvex/src/records.hpp"
#include "src/cmd/hid_context.hpp"
#include "src/device/hid_device.hpp"

namespace brinvex_configurator::cmd {

// The product ids whose devices the device list names so: "Brinvex" with the version "IAP" the pad
// boot loader, other "Brinvex" entries the 4-key pad, "Tamsel" the keyboard and its boot loader,
// "Brinvex SE v2", "Brinvex SE v2.1" and "BrinvexV3" their pads. Empty for any other name.
std::span<const std::uint16_t> product_ids_for(std::string_view device_name, std::string_view firmware_version);

// The record of `library` the entry names, by the first form that applies:
// - a path: the record with that path;
// - no path but a serial number: a record with the entry's vendor id, product id and serial number;
// - neither: the first record with the entry's vendor id, product id and interface number.
// Only records with our vendor id and one of product_ids_for(entry) count; nothing when none matches.
const HidRecord* find_enumerated(const HidLibrary& library, const brinvex::DeviceInfoSerdi& entry);

// Opens the device the entry names, in the form find_enumerated found it: by the entry's path, by
// vendor id, product id and serial number, or as the matching record is opened. Nothing when
// find_enumerated finds no record or the library refuses the open.
std::unique_ptr<device::HidDevice> open_enumerated(const HidLibrary& library, const brinvex::DeviceInfoSerdi& entry);

}  // namespace brinvex_configurator::cmd
