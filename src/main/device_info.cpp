/*
 * Turns probe results into page entries one for one, so the family grouping made by device_list is
 * kept.
 */
#include "src/main/device_info.hpp"

namespace brinvex_configurator::main {

std::vector<brinvex::DeviceInfoSerdi> to_device_info(std::vector<cmd::ScannedDevice> scanned) {
    std::vector<brinvex::DeviceInfoSerdi> entries;
    entries.reserve(scanned.size());
    for (auto& found : scanned) {
        brinvex::DeviceInfoSerdi entry;
        entry.path = brinvex::DevicePath{found.record.path};
        entry.vendor_id = found.record.vendor_id;
        entry.product_id = found.record.product_id;
        entry.interface_number = found.record.interface_number;
        // These strings can be moved because `scanned` is the function's own: device_list gives
        // its vector away and does not read it again.
        entry.device_name = std::move(found.device_name);
        entry.firmware_version = std::move(found.firmware_version);
        entry.serial_number = std::move(found.serial_number);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace brinvex_configurator::main
