#pragma once
// The device-list entries: what the page sees of each device a probe recognised, and hands back
// unchanged to connect_device.

#include <vector>

#include "brinvex/src/records.hpp"
#include "src/cmd/probe.hpp"

namespace brinvex_configurator::main {

// One entry per probe result, same order: the name, version and serial number moved from the result,
// the path, ids and interface number copied from its device record. The entries own all their data.
std::vector<brinvex::DeviceInfoSerdi> to_device_info(std::vector<cmd::ScannedDevice> scanned);

} // namespace brinvex_configurator::main
