/*
 * Runs the family probes and the boot loader probes against simulated HID devices and checks what
 * they list, send and log. A test sets up the simulated devices with a reset, enumerates them into
 * a library, and then hands its records to a probe, mostly through one shared helper. The order
 * matters: faults, detachments and captures have to be in place before the probe runs, because the
 * records are a snapshot taken at enumeration.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "src/cmd/cmd21se.hpp"
#include "src/cmd/cmd3k.hpp"
#include "src/cmd/cmd4k.hpp"
#include "src/cmd/cmdiap.hpp"
#include "src/cmd/cmdkbd.hpp"
#include "src/cmd/cmdv3.hpp"
#include "src/cmd/tests/cmd_fixture.hpp"

namespace brinvex_configurator::cmd {
namespace {

using testing::LogCapture;
using testing::WireTrace;

class Probe : public testing::SimTest {};

using ProbeFn = std::optional<ScannedDevice> (*)(const HidLibrary&, const HidRecord&);

// Offers each enumerated record to the probe and keeps the entries it returns, in enumeration
// order. An empty optional means the record is not listed, so a device accepted on two interfaces
// would show up twice in the result.
std::vector<ScannedDevice> probe_all(const HidLibrary& library, ProbeFn probe) {
    std::vector<ScannedDevice> found;
    for (const auto& record : library.devices()) {
        if (auto entry = probe(library, record)) found.push_back(*entry);
    }
    return found;
}

// Every family's device shows a keyboard interface beside its vendor interface; only the vendor
// interface answers the ping, so each device is found once, on interface 1.
TEST_F(Probe, EachFamilyFindsItsOwnDeviceOnceWithNameVersionAndSerialAsTheFamilyReportsIt) {
    hidsim::reset("4k+serial=S4,3k+serial=S3,21se+serial=S21,kb+serial=SKB,v3+serial=SV3,iap,kb-iap");
    const auto library = enumerate();
    struct Case {
        const char* family;
        ProbeFn probe;
        std::uint16_t product_id;
        const char* name;
        const char* version;
        // Empty for 4k and 3k, although their records carry S4 and S3: the entry's serial is
        // checked apart from the record's.
        std::optional<std::string> serial;  // in the entry
        const char* record_serial;
    };
    const std::vector<Case> cases = {
        {"4k", cmd4k::probe_device, 0xFE07, "Brinvex", "0.1.1", std::nullopt, "S4"},
        {"3k", cmd3k::probe_device, 0xFE17, "Brinvex SE v2", "0.1.1", std::nullopt, "S3"},
        {"21se", cmd21se::probe_device, 0xFB03, "Brinvex SE v2.1", "0.1.2", "S21", "S21"},
        {"kb", cmdkbd::probe_device, 0xFB01, "Tamsel", "0.1.3", "SKB", "SKB"},
        {"v3", cmdv3::probe_device, 0xFB02, "BrinvexV3", "0.1.3", "SV3", "SV3"},
    };
    for (const auto& c : cases) {
        const auto found = probe_all(library, c.probe);
        // Has to be fatal, since the lines below index the first entry. A failure here also ends
        // the test before the remaining families run.
        ASSERT_EQ(found.size(), 1u) << c.family;
        EXPECT_EQ(found[0].device_name, c.name) << c.family;
        EXPECT_EQ(found[0].firmware_version, c.version) << c.family;
        EXPECT_EQ(found[0].serial_number, c.serial) << c.family;
        EXPECT_EQ(found[0].record.product_id, c.product_id) << c.family;
        EXPECT_EQ(found[0].record.interface_number, 1) << c.family;
        EXPECT_EQ(found[0].record.serial_number, c.record_serial) << c.family;
    }
}

TEST_F(Probe, BootLoadersAreNamedByTheirIdsWithoutTraffic) {
    hidsim::reset("iap,kb-iap,4k");
    const auto library = enumerate();
    // Starts before the boot loader probes, so the zero count below covers them both.
    WireTrace wire;
    std::vector<ScannedDevice> pad, keyboard;
    for (const auto& record : library.devices()) {
        // Both probes see every record, including those of the 4k pad, so a size of one also shows
        // that neither takes the other's boot loader or the running pad.
        if (auto entry = cmdiap::probe_brinvex_iap(record)) pad.push_back(*entry);
        if (auto entry = cmdiap::probe_tamsel_iap(record)) keyboard.push_back(*entry);
    }
    ASSERT_EQ(pad.size(), 1u);
    EXPECT_EQ(pad[0].device_name, "Brinvex");
    EXPECT_EQ(pad[0].firmware_version, "IAP");
    EXPECT_EQ(pad[0].serial_number, std::nullopt);
    EXPECT_EQ(pad[0].record.product_id, 0xFE08);
    ASSERT_EQ(keyboard.size(), 1u);
    EXPECT_EQ(keyboard[0].device_name, "Tamsel");
    EXPECT_EQ(keyboard[0].firmware_version, "IAP");
    EXPECT_EQ(keyboard[0].record.product_id, 0xFA00);
    // Must come before the 4k probe below, whose ping would raise the count.
    EXPECT_EQ(wire.report_count(), 0u);

    // A family probe never opens a boot loader either.
    EXPECT_EQ(probe_all(library, cmd4k::probe_device).size(), 1u);
    // Stays empty if no device has the 4k tag, in which case any traffic fails the check below.
    std::vector<std::string> pad_paths;
    for (const auto& device : hidsim::devices()) {
        if (device.tag == "4k") pad_paths = device.paths;
    }
    for (const auto& [path, reports] : wire.reports()) {
        EXPECT_NE(std::find(pad_paths.begin(), pad_paths.end(), path), pad_paths.end()) << path;
    }
}

TEST_F(Probe, ADeviceThatDoesNotAnswerThePingIsNotListed) {
    hidsim::reset("3k");
    hidsim::inject_fault("3k-1", "silent");
    const auto library = enumerate();
    EXPECT_TRUE(probe_all(library, cmd3k::probe_device).empty());
}

TEST_F(Probe, ARecordThatLeftSinceTheEnumerationIsNotListed) {
    hidsim::reset("v3");
    const auto library = enumerate();
    // Detached after the enumeration, so the library still holds records of a device that is gone.
    hidsim::detach("v3-1");
    EXPECT_TRUE(probe_all(library, cmdv3::probe_device).empty());
}

TEST_F(Probe, AnsweringDeviceIsLoggedWithItsRecord) {
    hidsim::reset("21se+serial=X1");
    const auto library = enumerate();
    LogCapture log("brinvex_configurator::cmd21se");
    ASSERT_EQ(probe_all(library, cmd21se::probe_device).size(), 1u);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "debug Name: Brinvex SE v2.1");
    EXPECT_EQ(lines[1], "debug Manufacturer: Brinvex");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the address may vary.
    EXPECT_EQ(lines[2].rfind("debug Addr: sim:hidraw", 0), 0u) << lines[2];
    // The record is logged with decimal ids: 64259 is 0xFB03, the 21se product id.
    EXPECT_NE(lines[3].find("vendor_id: 23870, product_id: 64259"), std::string::npos) << lines[3];
}

}  // namespace
}  // namespace brinvex_configurator::cmd
