/*
 * Resolves a device-list entry to an open handle. The entry's name and version select a family's
 * product ids, these and the vendor id narrow the library's records, and an entry that matches no
 * record is never handed to the library. find_enumerated and open_enumerated test the entry's path
 * and serial number in the same order, so the form that found the record is also the one that
 * opens it.
 */
#include "src/cmd/enumerated_device.hpp"

#include <algorithm>
#include <array>

#include "src/cmd/product_ids.hpp"

namespace brinvex_configurator::cmd {

namespace {

constexpr std::array<std::uint16_t, 1> kFourKey{kProductId4k};
constexpr std::array<std::uint16_t, 1> kPadBootLoader{kProductIdPadBootLoader};
constexpr std::array<std::uint16_t, 2> kKeyboard{kProductIdKb, kProductIdKbBootLoader};
constexpr std::array<std::uint16_t, 1> kSeV2{kProductId3k};
constexpr std::array<std::uint16_t, 1> kSeV21{kProductId21se};
constexpr std::array<std::uint16_t, 1> kV3{kProductIdV3};

bool of_family(const HidRecord& record, std::span<const std::uint16_t> product_ids) {
    return record.vendor_id == kVendorId &&
           std::find(product_ids.begin(), product_ids.end(), record.product_id) != product_ids.end();
}

}  // namespace

// The spans view constants of this file, so they stay valid after the return. An unknown name
// gives an empty span, which no record passes in of_family.
std::span<const std::uint16_t> product_ids_for(std::string_view device_name, std::string_view firmware_version) {
    if (device_name == "Brinvex") return firmware_version == "IAP" ? std::span(kPadBootLoader) : std::span(kFourKey);
    if (device_name == "Tamsel") return kKeyboard;
    if (device_name == "Brinvex SE v2") return kSeV2;
    if (device_name == "Brinvex SE v2.1") return kSeV21;
    if (device_name == "BrinvexV3") return kV3;
    return {};
}

const HidRecord* find_enumerated(const HidLibrary& library, const brinvex::DeviceInfoSerdi& entry) {
    const auto product_ids = product_ids_for(entry.device_name, entry.firmware_version);
    const auto& records = library.devices();
    const auto found = std::find_if(records.begin(), records.end(), [&](const HidRecord& record) {
        // Comes before the path test, so a path that belongs to another family's record finds
        // nothing.
        if (!of_family(record, product_ids)) return false;
        if (!entry.path.bytes.empty()) return record.path == entry.path.bytes;
        const bool same_ids = record.vendor_id == entry.vendor_id && record.product_id == entry.product_id;
        if (entry.serial_number) return same_ids && record.serial_number == entry.serial_number;
        return same_ids && record.interface_number == entry.interface_number;
    });
    // Points into the library's own list, so a refresh or the end of the library invalidates it.
    return found == records.end() ? nullptr : &*found;
}

std::unique_ptr<device::HidDevice> open_enumerated(const HidLibrary& library, const brinvex::DeviceInfoSerdi& entry) {
    const HidRecord* record = find_enumerated(library, entry);
    if (record == nullptr) return nullptr;
    if (!entry.path.bytes.empty()) return library.open_path(entry.path.bytes);
    if (entry.serial_number) return library.open_serial(entry.vendor_id, entry.product_id, *entry.serial_number);
    return library.open(*record);
}

}  // namespace brinvex_configurator::cmd
