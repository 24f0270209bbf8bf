#pragma once
// The HID library as the commands use it: the device records of an enumeration of every HID device,
// kept as owned copies, and opening a record. `HidContext` is the shared one behind its lock: made
// with one enumeration at start, enumerated again only by the hot-plug refresh. The family connect
// commands and connect_iap make a fresh `HidLibrary` of their own instead and drop it when done.
//
// The library itself is initialised once for the whole run (init_hid_library) and never shut down
// while the program runs: dropping a HidLibrary frees its records only.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "src/device/hid_device.hpp"

namespace brinvex_configurator::cmd {

// One device record of an enumeration.
struct HidRecord {
    // The bytes of the device path. A std::string keeps the terminating zero byte in memory, so
    // c_str() is what the library is handed; size() does not count it (an empty path has size 0).
    std::string path;
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::optional<std::string> serial_number;  // absent when the library has none as text
    std::uint16_t release_number = 0;
    std::optional<std::string> manufacturer_string;
    std::optional<std::string> product_string;
    std::uint16_t usage_page = 0;
    std::uint16_t usage = 0;
    std::int32_t interface_number = -1;

    // Every field, the ids in decimal, for the debug log.
    [[nodiscard]] std::string debug() const;
    bool operator==(const HidRecord&) const = default;
};

// What the HID library answers for one enumeration of every HID device: the records, and the library's
// text of its last failure as it stands after the call. With no records, that text alone tells a
// system without HID devices ("No HID devices found in the system.", from hidapi 0.13 on, which the
// build requires) from an enumeration that failed.
struct HidListing {
    std::vector<HidRecord> records;
    std::string error;
};

// One enumeration of every HID device.
using ListHidDevices = std::function<HidListing()>;

// The HID library's own enumeration.
HidListing list_hid_devices();

// Initialises the HID library. Call it once at start, on the main thread, before any other thread
// runs: the library's initialisation is not thread-safe. Answers false when the library cannot be
// used; every enumeration then fails. Later calls answer the first call's result.
bool init_hid_library();

class HidLibrary {
public:
    // An enumeration of every HID device (by `list`): an empty list for a system without HID devices.
    // Fails when the library is not initialised or cannot list the devices, with its error.
    static brinvex::Result<HidLibrary, std::string> enumerate(const ListHidDevices& list = list_hid_devices);

    // A library with no records.
    HidLibrary() = default;

    [[nodiscard]] const std::vector<HidRecord>& devices() const { return devices_; }

    // Empties the list and enumerates again (an enumeration that fails leaves it empty).
    void refresh();

    // Opens a record: by its path, or, for a record with an empty path, by its vendor id, product
    // id and serial number (nothing when it has no serial number either). Nothing when the library
    // refuses.
    [[nodiscard]] std::unique_ptr<device::HidDevice> open(const HidRecord& record) const;
    [[nodiscard]] std::unique_ptr<device::HidDevice> open_path(const std::string& path) const;
    [[nodiscard]] std::unique_ptr<device::HidDevice> open_serial(std::uint16_t vendor_id, std::uint16_t product_id,
                                                                 const std::string& serial_number) const;

private:
    explicit HidLibrary(std::vector<HidRecord> devices) : devices_(std::move(devices)) {}

    std::vector<HidRecord> devices_;
};

// The start of the program's HID library: init_hid_library, then the first enumeration (by `list`).
// Fails with the library's own error when it cannot be initialised or cannot list the devices. The
// same rules as init_hid_library: once, at start, on the main thread.
brinvex::Result<HidLibrary, std::string> start_hid_library(const ListHidDevices& list = list_hid_devices);

// The shared HID library behind its lock. Commands that take several locks take this one first.
class HidContext {
public:
    class Guard {
    public:
        explicit Guard(HidContext& context) : lock_(context.mutex_), library_(context.library_) {}
        HidLibrary& operator*() const { return library_; }
        HidLibrary* operator->() const { return &library_; }

    private:
        std::unique_lock<std::mutex> lock_;
        HidLibrary& library_;
    };

    explicit HidContext(HidLibrary library) : library_(std::move(library)) {}
    HidContext(const HidContext&) = delete;
    HidContext& operator=(const HidContext&) = delete;

    [[nodiscard]] Guard lock() { return Guard(*this); }

private:
    std::mutex mutex_;
    HidLibrary library_;
};

}  // namespace brinvex_configurator::cmd
