/*
 * Checks how a device entry is matched against an enumeration before it is opened. The entry's
 * name and version select product ids, and the lookup then goes by path, or by serial number or
 * interface number when the path is empty. The tests take genuine entries from a HidLibrary with
 * entry_of, change them, and compare what find_enumerated and open_enumerated return. The library
 * is a snapshot, so the order of attach, enumerate and refresh decides what can be opened.
 */
#include <optional>
#include <string>
#include <vector>

#include "brinvex/src/records.hpp"
#include "src/cmd/enumerated_device.hpp"
#include "src/cmd/tests/cmd_fixture.hpp"

namespace brinvex_configurator::cmd {
namespace {

using brinvex::DeviceInfoSerdi;

class EnumeratedDevice : public testing::SimTest {
protected:
    // The vendor interface's record of a device, as the device list would name it.
    static DeviceInfoSerdi entry_of(const HidLibrary& library, std::uint16_t product_id, const std::string& name,
                                    const std::string& version) {
        // The usage page is tested as well as the product id, so a record of the same product with
        // another usage page is passed over. The first match is returned.
        for (const auto& record : library.devices()) {
            if (record.product_id == product_id && record.usage_page == 0xFF00) {
                return DeviceInfoSerdi{{record.path}, record.vendor_id, record.product_id, record.interface_number,
                                       name, version, record.serial_number};
            }
        }
        // ADD_FAILURE marks the test failed without ending it, so an empty entry is still returned
        // to the caller.
        ADD_FAILURE() << "no device with product id " << product_id;
        return {};
    }
};

TEST(ProductIds, TheNameAnEntryCarriesSelectsItsFamilysProductIds) {
    struct Case {
        const char* name;
        const char* version;
        std::vector<std::uint16_t> ids;
    };
    // For "Brinvex" the version decides: "IAP" selects 0xFE08 and "0.1.1" selects 0xFE07. "Tamsel"
    // gives the same two ids for both versions. The lower-case "brinvex" selects nothing, so case
    // matters.
    const std::vector<Case> cases = {
        {"Brinvex", "0.1.1", {0xFE07}},
        {"Brinvex", "IAP", {0xFE08}},
        {"Tamsel", "0.1.3", {0xFB01, 0xFA00}},
        {"Tamsel", "IAP", {0xFB01, 0xFA00}},
        {"Brinvex SE v2", "0.1.1", {0xFE17}},
        {"Brinvex SE v2.1", "0.1.2", {0xFB03}},
        {"BrinvexV3", "0.1.3", {0xFB02}},
        {"", "", {}},
        {"brinvex", "0.1.1", {}},
    };
    for (const auto& c : cases) {
        // Copying the ids into a vector lets one comparison cover their values, number and order.
        const auto ids = product_ids_for(c.name, c.version);
        EXPECT_EQ(std::vector<std::uint16_t>(ids.begin(), ids.end()), c.ids) << c.name << " " << c.version;
    }
}

// Every entry the device list gives opens; an entry changed to name anything else does not.
TEST_F(EnumeratedDevice, OnlyEnumeratedDevicesOfTheNamedFamilyOpen) {
    hidsim::reset("4k,3k,kb+serial=K1,iap,kb-iap");
    const auto library = enumerate();
    const auto pad = entry_of(library, 0xFE07, "Brinvex", "0.1.1");
    const auto keyboard = entry_of(library, 0xFB01, "Tamsel", "0.1.3");
    const auto iap = entry_of(library, 0xFE08, "Brinvex", "IAP");
    const auto kb_iap = entry_of(library, 0xFA00, "Tamsel", "IAP");

    // These helpers take the entry by value, so the genuine entry stays unchanged for the other
    // rows and calls can be nested, as in with_serial(without_path(keyboard), "K2").
    auto renamed = [](DeviceInfoSerdi e, const char* name) {
        e.device_name = name;
        return e;
    };
    auto with_version = [](DeviceInfoSerdi e, const char* version) {
        e.firmware_version = version;
        return e;
    };
    auto with_path = [](DeviceInfoSerdi e, const char* path) {
        e.path.bytes = path;
        return e;
    };
    // An empty path makes the lookup use the other fields: the serial number if there is one,
    // otherwise the interface number.
    auto without_path = [](DeviceInfoSerdi e) {
        e.path.bytes.clear();
        return e;
    };
    auto with_serial = [](DeviceInfoSerdi e, std::optional<std::string> serial) {
        e.serial_number = std::move(serial);
        return e;
    };
    auto with_vendor = [](DeviceInfoSerdi e, std::uint16_t vendor) {
        e.vendor_id = vendor;
        return e;
    };
    auto with_interface = [](DeviceInfoSerdi e, std::int32_t interface) {
        e.interface_number = interface;
        return e;
    };

    struct Case {
        const char* name;
        DeviceInfoSerdi entry;
        bool opens;
    };
    // A real path is not enough by itself. The pad renamed to "Brinvex SE v2" keeps its path, but
    // that name selects 0xFE17 while the record at the path has 0xFE07, so it stays closed.
    // Likewise the boot loader with version "0.1.1" selects 0xFE07 and misses its own 0xFE08.
    const std::vector<Case> cases = {
        {"4-key pad by path", pad, true},
        {"keyboard by path", keyboard, true},
        {"pad boot loader by path", iap, true},
        {"keyboard boot loader by path", kb_iap, true},
        {"a file of the system", with_path(pad, "/etc/passwd"), false},
        {"a device node not enumerated", with_path(pad, "/dev/hidraw0"), false},
        {"a path of another family", renamed(pad, "Brinvex SE v2"), false},
        {"a pad boot loader with a firmware version", with_version(iap, "0.1.1"), false},
        {"a firmware pad with the boot loader's version", with_version(pad, "IAP"), false},
        {"an unknown name", renamed(pad, "Keyboard"), false},
        {"by serial number", without_path(keyboard), true},
        {"by a serial number not enumerated", with_serial(without_path(keyboard), "K2"), false},
        {"by serial with another vendor id", with_vendor(without_path(keyboard), 0x1234), false},
        {"by interface", with_serial(without_path(pad), std::nullopt), true},
        {"by an interface not enumerated", with_interface(with_serial(without_path(pad), std::nullopt), 5), false},
        {"by interface with another vendor id",
         with_vendor(with_serial(without_path(pad), std::nullopt), 0x1234), false},
    };
    // Both functions run on the same entry so that a lookup and an open cannot disagree about it.
    for (const auto& c : cases) {
        EXPECT_EQ(find_enumerated(library, c.entry) != nullptr, c.opens) << c.name;
        EXPECT_EQ(open_enumerated(library, c.entry) != nullptr, c.opens) << c.name;
    }
}

TEST_F(EnumeratedDevice, ADeviceAttachedAfterTheEnumerationOpensOnlyAfterARefresh) {
    hidsim::reset("");
    // Taken while the bus is empty, so this library does not know the device attached next.
    auto library = enumerate();
    hidsim::attach("v3");
    // A second enumeration supplies a genuine entry, so the refusal below comes from the older
    // snapshot and not from a bad entry.
    auto current = enumerate();
    const auto entry = entry_of(current, 0xFB02, "BrinvexV3", "0.1.3");
    EXPECT_EQ(open_enumerated(library, entry), nullptr);
    library.refresh();
    EXPECT_NE(open_enumerated(library, entry), nullptr);
}

}  // namespace
}  // namespace brinvex_configurator::cmd
