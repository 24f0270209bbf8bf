/*
 * Lists, refreshes and connects the attached devices, working from the enumeration cached in the
 * HID context. A listed entry goes to the page and comes back to connect_device, which opens the
 * device and stores it in the slot chosen by the entry's name. Listing and connecting see only
 * what the last enumeration found, so a newly plugged device appears after refresh_devices. Each
 * function locks the context before any slot, and that order must be kept to avoid a deadlock.
 */
#include "src/main/device_list.hpp"

#include <memory>
#include <string>
#include <utility>

#include "brinvex/src/log.hpp"
#include "src/cmd/cmd21se.hpp"
#include "src/cmd/cmd3k.hpp"
#include "src/cmd/cmd4k.hpp"
#include "src/cmd/cmdiap.hpp"
#include "src/cmd/cmdkbd.hpp"
#include "src/cmd/cmdv3.hpp"
#include "src/cmd/connect.hpp"
#include "src/cmd/enumerated_device.hpp"
#include "src/device/clear_input.hpp"
#include "src/main/device_info.hpp"

namespace brinvex_configurator::main {

namespace {

constexpr const char* kLogTarget = "brinvex_configurator";

// Pending input of a connected device would be read as the answer to its next request.
template <class Guard>
void drain(const Guard& slot) {
    // An empty slot has no device to read from. The result is dropped, so a failed drain does not
    // affect the list.
    if (!slot.empty()) {
        (void)device::clear_input(slot->io());
    }
}

// A twin of `record` among `before`, by the rules of same_devices.
bool has_twin(const cmd::HidRecord& record, const std::vector<cmd::HidRecord>& before) {
    // Without this test, two different records that both lack a path would match on their empty
    // paths.
    if (!record.path.empty()) {
        for (const auto& old : before) {
            if (old.path == record.path) {
                return true;
            }
        }
    }
    // Also reached when the path is new: a device replugged under another path but with the same
    // serial number still counts as the same one.
    for (const auto& old : before) {
        if (record.serial_number ? old.serial_number == record.serial_number
                                 : old.vendor_id == record.vendor_id && old.product_id == record.product_id) {
            return true;
        }
    }
    return false;
}

// Replaces whatever the slot held. The guard is a temporary, so the slot is unlocked again at the
// end of the statement. Returning true lets connect_device return the call directly.
template <class Device, class Slot>
bool put_into(Slot& slot, std::unique_ptr<device::HidDevice> hid) {
    slot.lock().replace(std::make_unique<Device>(std::move(hid)));
    return true;
}

} // namespace

std::vector<brinvex::DeviceInfoSerdi> device_list(cmd::HidContext& apiHandle, cmd::Slot4k& deviceHandle4k,
                                                  cmd::Slot3k& deviceHandle3k, cmd::SlotKb& deviceHandleTamsel,
                                                  cmd::SlotV3& deviceHandleV3, cmd::Slot21se& deviceHandleV21se) {
    // Released in the reverse order when the function returns.
    const auto hid = apiHandle.lock();
    // All slots stay locked until the return, so a body that holds one for a request and its
    // answer cannot lose that answer to drain.
    const auto slot4k = deviceHandle4k.lock();
    const auto slot3k = deviceHandle3k.lock();
    const auto slot_kb = deviceHandleTamsel.lock();
    const auto slot_v3 = deviceHandleV3.lock();
    const auto slot21se = deviceHandleV21se.lock();

    const cmd::HidLibrary& library = *hid;
    std::vector<cmd::ScannedDevice> found;
    // Each probe walks the whole enumeration before the next one starts, which groups the result
    // by family: a keyboard enumerated before a 4-key pad is still listed after it.
    auto probe_all = [&](auto&& probe) {
        for (const auto& record : library.devices()) {
            if (auto entry = probe(record)) {
                found.push_back(std::move(*entry));
            }
        }
    };
    probe_all([&](const cmd::HidRecord& r) { return cmd4k::probe_device(library, r); });
    probe_all([&](const cmd::HidRecord& r) { return cmd3k::probe_device(library, r); });
    probe_all([&](const cmd::HidRecord& r) { return cmdv3::probe_device(library, r); });
    probe_all([&](const cmd::HidRecord& r) { return cmd21se::probe_device(library, r); });
    probe_all([&](const cmd::HidRecord& r) { return cmdkbd::probe_device(library, r); });
    probe_all(cmdiap::probe_brinvex_iap);
    probe_all(cmdiap::probe_tamsel_iap);

    drain(slot4k);
    drain(slot3k);
    drain(slot_v3);
    drain(slot21se);
    drain(slot_kb);
    return to_device_info(std::move(found));
}

bool same_devices(const std::vector<cmd::HidRecord>& before, const std::vector<cmd::HidRecord>& now) {
    // has_twin looks in one direction only. With A and B before and only A now, each current
    // record has a twin, and just the length shows that B is gone.
    if (before.size() != now.size()) {
        return false;
    }
    for (const auto& record : now) {
        if (!has_twin(record, before)) {
            return false;
        }
    }
    return true;
}

bool refresh_devices(cmd::HidContext& apiHandle) {
    auto hid = apiHandle.lock();
    // This must be a copy, as refresh changes the cached list it is compared with.
    const std::vector<cmd::HidRecord> before = hid->devices();
    hid->refresh();
    return !same_devices(before, hid->devices());
}

bool connect_device(cmd::HidContext& apiHandle, cmd::IapSlot& deviceHandleIap, cmd::Slot4k& deviceHandle4k,
                    cmd::Slot3k& deviceHandle3k, cmd::SlotKb& deviceHandleTamsel, cmd::SlotV3& deviceHandleV3,
                    cmd::Slot21se& deviceHandleV21se, brinvex::DeviceInfoSerdi deviceInfo) {
    const auto hid = apiHandle.lock();
    const auto log = brinvex::logger(kLogTarget);
    // Only a device of the cached enumeration, of our vendor and of the family the name selects.
    auto opened = cmd::open_enumerated(*hid, deviceInfo);
    if (!opened) {
        log->warn(cmd::kConnectFailed);
        return false;
    }
    log->info("连接到设备");
    const std::string& name = deviceInfo.device_name;
    if (name == "Tamsel") {
        return put_into<cmdkbd::Family::Device>(deviceHandleTamsel, std::move(opened));
    }
    if (name == "Brinvex") {
        // The name "Brinvex" covers both the 4-key pad and its boot loader; the version text "IAP"
        // tells them apart, and any other version goes to the pad's slot.
        return deviceInfo.firmware_version == "IAP" ? put_into<hid_iap::IAP>(deviceHandleIap, std::move(opened))
                                                    : put_into<cmd4k::Family::Device>(deviceHandle4k, std::move(opened));
    }
    if (name == "BrinvexV3") {
        return put_into<cmdv3::Family::Device>(deviceHandleV3, std::move(opened));
    }
    // Names are compared whole. A prefix test here would also catch "Brinvex SE v2.1" and put it
    // into the wrong slot.
    if (name == "Brinvex SE v2") {
        return put_into<cmd3k::Family::Device>(deviceHandle3k, std::move(opened));
    }
    if (name == "Brinvex SE v2.1") {
        return put_into<cmd21se::Family::Device>(deviceHandleV21se, std::move(opened));
    }
    // The device did open, but no slot belongs to its name; `opened` still owns it and releases it
    // on return.
    log->warn(cmd::kConnectFailed);
    return false;
}

} // namespace brinvex_configurator::main
