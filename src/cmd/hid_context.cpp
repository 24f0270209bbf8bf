/*
 * Wraps hidapi: initialisation sets a process-wide flag, a listing is copied into owned records,
 * and those records are opened as device objects. Both enumerate and refresh check the flag before
 * they list, so init_hid_library has to succeed first. A failed listing reaches the caller of
 * enumerate as text, while refresh drops the text and keeps an empty list.
 */
#include "src/cmd/hid_context.hpp"

#include <atomic>

#include <fmt/format.h>
#include <hidapi/hidapi.h>

#include "src/cmd/wide_text.hpp"
#include "src/device/open_failure.hpp"

namespace brinvex_configurator::cmd {

namespace {

// Set once hid_init has succeeded. hid_enumerate would otherwise initialise the library itself, on
// whatever thread happened to call it.
std::atomic<bool> library_ready{false};

// The quotes tell a text that reads none from an absent one.
std::string optional_text(const std::optional<std::string>& text) {
    return text ? fmt::format("\"{}\"", *text) : std::string("none");
}

// Copies every text, because the strings belong to the list that list_hid_devices frees. A null
// path stays empty, which HidLibrary::open takes as no path.
HidRecord record_of(const hid_device_info& info) {
    HidRecord record;
    if (info.path != nullptr) record.path = info.path;
    record.vendor_id = info.vendor_id;
    record.product_id = info.product_id;
    record.serial_number = utf8_from_wide(info.serial_number);
    record.release_number = info.release_number;
    record.manufacturer_string = utf8_from_wide(info.manufacturer_string);
    record.product_string = utf8_from_wide(info.product_string);
    record.usage_page = info.usage_page;
    record.usage = info.usage;
    record.interface_number = info.interface_number;
    return record;
}

// The library's text for its last failure outside any device.
std::string library_error() { return utf8_from_wide(hid_error(nullptr)).value_or("unknown error"); }

// The records of a listing; with none, the library's failure unless it found no HID device at all.
brinvex::Result<std::vector<HidRecord>, std::string> records_of(HidListing listing) {
    // The text counts only when there are no records. An empty listing with "Success" or "No HID
    // devices found in the system." gives an empty list; one with "unknown error" is a failure.
    if (listing.records.empty() && listing.error != "Success" && !listing.error.starts_with("No HID devices")) {
        return brinvex::make_unexpected(std::move(listing.error));
    }
    return std::move(listing.records);
}

std::unique_ptr<device::HidDevice> wrap(hid_device* handle) {
    // hidapi answers a refused open with a null handle, which becomes an empty pointer here, so no
    // HidDevice is made around null.
    if (handle == nullptr) return nullptr;
    return std::make_unique<device::HidDevice>(handle);
}

}  // namespace

HidListing list_hid_devices() {
    HidListing listing;
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
        listing.records.push_back(record_of(*info));
    }
    hid_free_enumeration(list);
    // Asked only for a null list, so a listing with records keeps an empty error text.
    if (list == nullptr) listing.error = library_error();
    return listing;
}

std::string HidRecord::debug() const {
    return fmt::format(
        "HidRecord {{ path: \"{}\", vendor_id: {}, product_id: {}, serial_number: {}, release_number: {}, "
        "manufacturer_string: {}, product_string: {}, usage_page: {}, usage: {}, interface_number: {} }}",
        path, vendor_id, product_id, optional_text(serial_number), release_number, optional_text(manufacturer_string),
        optional_text(product_string), usage_page, usage, interface_number);
}

bool init_hid_library() {
    // The static runs its initialiser once, even with concurrent callers, and keeps a failure too:
    // a later call does not try hid_init again.
    static const bool ready = [] {
        const bool ok = hid_init() == 0;
        library_ready.store(ok);
        return ok;
    }();
    return ready;
}

brinvex::Result<HidLibrary, std::string> start_hid_library(const ListHidDevices& list) {
    if (!init_hid_library()) {
        return brinvex::make_unexpected("the HID library cannot be initialised: " + library_error());
    }
    auto library = HidLibrary::enumerate(list);
    if (!library) return brinvex::make_unexpected("the HID library cannot list the devices: " + library.error());
    return library;
}

brinvex::Result<HidLibrary, std::string> HidLibrary::enumerate(const ListHidDevices& list) {
    if (!library_ready.load()) return brinvex::make_unexpected(std::string("the HID library is not initialised"));
    auto records = records_of(list());
    if (!records) return brinvex::make_unexpected(std::move(records.error()));
    return HidLibrary(std::move(*records));
}

void HidLibrary::refresh() {
    // Cleared before anything can fail, so devices that are gone do not linger. Pointers to the
    // old records are invalid from here on.
    devices_.clear();
    if (!library_ready.load()) return;
    if (auto records = records_of(list_hid_devices())) devices_ = std::move(*records);
}

std::unique_ptr<device::HidDevice> HidLibrary::open(const HidRecord& record) const {
    // A path that cannot be opened is reported and ends the attempt; the serial number is not
    // tried in its place.
    if (!record.path.empty()) {
        auto device = open_path(record.path);
        if (!device) device::report_open_failure(record.path, record.vendor_id, record.product_id);
        return device;
    }
    // Vendor and product id alone could match several devices, so they are not enough to open one.
    if (!record.serial_number) return nullptr;
    return open_serial(record.vendor_id, record.product_id, *record.serial_number);
}

std::unique_ptr<device::HidDevice> HidLibrary::open_path(const std::string& path) const {
    return wrap(hid_open_path(path.c_str()));
}

std::unique_ptr<device::HidDevice> HidLibrary::open_serial(std::uint16_t vendor_id, std::uint16_t product_id,
                                                           const std::string& serial_number) const {
    // hid_open compares serial numbers as wide text, so the stored UTF-8 is converted back.
    const std::wstring wide = wide_from_utf8(serial_number);
    return wrap(hid_open(vendor_id, product_id, wide.c_str()));
}

}  // namespace brinvex_configurator::cmd
