// The device list, the hot-plug refresh and connect_device through the dispatcher, on the simulated
// devices; the entries' making and the refresh's twin test on their own.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "brinvex/src/json/device_path_codec.hpp"
#include "brinvex/src/json/json.hpp"
#include "hidsim/control.hpp"
#include "src/main/command_table.hpp"
#include "src/main/device_info.hpp"
#include "src/main/device_list.hpp"
#include "src/main/tests/dispatch_harness.hpp"

namespace brinvex_configurator::main {
namespace {

using nlohmann::json;
using testing::Answer;
using testing::DispatchHarness;

// A failed answer marks the test as failed but does not end it; null is returned then, so that the
// error text is not parsed as a result.
json ok(const Answer& answer) {
    EXPECT_TRUE(answer.ok) << answer;
    return answer.ok ? json::parse(answer.json) : json();
}

// Joins name and version so that one string comparison checks both, in list order. A device
// without a name gives "/0.1.1".
std::vector<std::string> names_of(const json& list) {
    std::vector<std::string> names;
    for (const auto& entry : list) {
        names.push_back(entry["device_name"].get<std::string>() + "/" + entry["firmware_version"].get<std::string>());
    }
    return names;
}

// The simulated devices attached anew for each test; the dispatcher's HID context has enumerated them.
class DeviceListTest : public ::testing::Test {
protected:
    // The refresh makes the dispatcher enumerate the new set; without it, device_list would still
    // go by the devices enumerated before. Whether the refresh reports a change is left open here,
    // as only its success is checked.
    void attach(const char* devices) {
        hidsim::reset(devices);
        ok(harness.call("refresh_devices"));
    }
    json list() { return ok(harness.call("device_list")); }

    // GoogleTest builds a new fixture for each test, so connected slots do not carry over from one
    // test to the next. Repeated attach calls within a test share this harness.
    DispatchHarness harness{command_table()};
};

// The order of the list does not follow the order of attaching: in the second case "kb" is
// attached first, but its Tamsel/0.1.3 comes fifth, after the other pads and before the two
// loaders.
TEST_F(DeviceListTest, ListsEveryFamilyInProbeOrder) {
    const struct {
        const char* devices;
        std::vector<std::string> names;
    } cases[] = {
        {"", {}},
        {"kb,kb-iap,iap,v3,21se,3k,4k",
         {"Brinvex/0.1.1", "Brinvex SE v2/0.1.1", "BrinvexV3/0.1.3", "Brinvex SE v2.1/0.1.2", "Tamsel/0.1.3",
          "Brinvex/IAP", "Tamsel/IAP"}},
        // Each keyboard shows two interfaces; only the one that answers the ping is listed.
        {"kb,kb", {"Tamsel/0.1.3", "Tamsel/0.1.3"}},
    };
    for (const auto& c : cases) {
        attach(c.devices);
        EXPECT_EQ(names_of(list()), c.names) << c.devices;
    }
    // A device that answers the ping but not its name is listed without one.
    attach("4k");
    // Only the name request fails, so the version is still read and the entry becomes "/0.1.1"
    // instead of dropping out of the list.
    hidsim::inject_fault("4k-1", "fail=GetDeviceName");
    EXPECT_EQ(names_of(list()), std::vector<std::string>{"/0.1.1"});
}

TEST_F(DeviceListTest, EntriesCarryTheRecordsIdsAndTheSerialNumbersTheFamilyReports) {
    attach("4k,kb+serial=KB-01,iap");
    const json entries = list();
    ASSERT_EQ(entries.size(), 3U);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry["vendor_id"], 0x5D3E);
        // Counts the members of the JSON object, so a field added to or dropped from the entry
        // fails here even if no other check names it.
        EXPECT_EQ(entry.size(), 7U);
    }
    EXPECT_EQ(entries[0]["product_id"], 0xFE07);
    EXPECT_EQ(entries[0]["serial_number"], nullptr); // the 4-key pad's entry never has one
    EXPECT_EQ(entries[1]["product_id"], 0xFB01);
    EXPECT_EQ(entries[1]["serial_number"], "KB-01");
    EXPECT_EQ(entries[1]["interface_number"], 1); // the vendor interface answers
    EXPECT_EQ(entries[2]["product_id"], 0xFE08);
    EXPECT_EQ(entries[2]["serial_number"], nullptr);
    // The path is the record's bytes.
    std::string kb_path;
    // The path travels as an array of numbers, one for each byte, and is put together again here:
    // 115, 105, 109 become "sim".
    for (const auto& byte : entries[1]["path"]) {
        kb_path.push_back(static_cast<char>(byte.get<int>()));
    }
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // device number behind it open.
    EXPECT_EQ(kb_path.rfind("sim:hidraw", 0), 0U) << kb_path;
}

// A refresh compares with the last enumeration and then replaces it, so each change is reported as
// true once and the next call answers false. The list follows the refreshed enumeration, not the
// devices plugged in at the moment.
TEST_F(DeviceListTest, HotPlugIsSeenOnceByTheRefreshAndThenInTheList) {
    attach("4k");
    // attach() has already refreshed, so nothing has changed since.
    EXPECT_EQ(harness.call("refresh_devices"), (Answer{true, "false"}));
    EXPECT_EQ(names_of(list()), std::vector<std::string>{"Brinvex/0.1.1"});

    // The returned name is kept to detach this very keyboard below.
    const std::string kb = hidsim::attach("kb");
    // Not listed before a refresh has seen it.
    EXPECT_EQ(names_of(list()), std::vector<std::string>{"Brinvex/0.1.1"});
    EXPECT_EQ(harness.call("refresh_devices"), (Answer{true, "true"}));
    EXPECT_EQ(harness.call("refresh_devices"), (Answer{true, "false"}));
    EXPECT_EQ(names_of(list()), (std::vector<std::string>{"Brinvex/0.1.1", "Tamsel/0.1.3"}));

    ASSERT_TRUE(hidsim::detach("4k"));
    EXPECT_EQ(harness.call("refresh_devices"), (Answer{true, "true"}));
    EXPECT_EQ(harness.call("refresh_devices"), (Answer{true, "false"}));
    EXPECT_EQ(names_of(list()), std::vector<std::string>{"Tamsel/0.1.3"});

    ASSERT_TRUE(hidsim::detach(kb));
    EXPECT_EQ(harness.call("refresh_devices"), (Answer{true, "true"}));
    // With no devices left the answer is an empty array, not null.
    EXPECT_EQ(list(), json::array());
}

// The table is in list order, which differs from the order of attaching, because entry i is
// compared with row i below.
TEST_F(DeviceListTest, ConnectsEachListedDeviceIntoTheSlotItsNameSelects) {
    attach("4k,3k,21se,kb,v3,iap");
    const struct {
        const char* name;
        const char* check; // a command of the slot that answers once it holds the device
    } slots[] = {
        {"Brinvex/0.1.1", "get_device_info_4k"},      {"Brinvex SE v2/0.1.1", "get_device_info_3k"},
        {"BrinvexV3/0.1.3", "get_device_info_v3"},    {"Brinvex SE v2.1/0.1.2", "get_device_info_21se"},
        {"Tamsel/0.1.3", "get_device_info_kb"},       {"Brinvex/IAP", "iap_flush"},
    };
    // Each slot must be empty at first; otherwise the successful check after its connect would
    // prove nothing.
    for (const auto& slot : slots) {
        EXPECT_EQ(harness.call(slot.check), (Answer{false, R"({"type":"device_disconnected"})"})) << slot.check;
    }
    const json entries = list();
    // Guards the loop below, which indexes the table by the entries' positions.
    ASSERT_EQ(entries.size(), std::size(slots));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Wraps the single entry in an array because names_of takes a list. A mismatch ends the
        // test, as the wrong check command would then be used for the slot.
        ASSERT_EQ(names_of(json::array({entries[i]}))[0], slots[i].name);
        EXPECT_EQ(harness.call("connect_device", {{"deviceInfo", entries[i]}}), (Answer{true, "true"})) << slots[i].name;
        EXPECT_TRUE(harness.call(slots[i].check).ok) << slots[i].check;
    }
}

// An entry that fits no device is an ordinary answer of false, not an error; an error comes only
// when the argument itself cannot be read, as in the last check.
TEST_F(DeviceListTest, ConnectsNothingButAnEnumeratedDeviceOfTheNamedFamily) {
    attach("4k,kb");
    const json entries = list();
    ASSERT_EQ(entries.size(), 2U);
    const json pad = entries[0];
    // Fills the pad's slot first, so that the loop can tell that a refused connect does not empty
    // it.
    ASSERT_EQ(harness.call("connect_device", {{"deviceInfo", pad}}), (Answer{true, "true"}));

    // Takes the entry by value, so the changes of one case do not leak into pad, by_ids or another
    // case.
    auto changed = [](json entry, const char* key, json value) {
        entry[key] = std::move(value);
        return entry;
    };
    // The pad's serial number is null already, so emptying the path leaves only the ids and the
    // interface number to find the device by.
    json by_ids = pad;
    by_ids["path"] = json::array();
    const struct {
        const char* what;
        json entry;
        bool connects;
    } cases[] = {
        {"the entry as listed", pad, true},
        {"no path nor serial: the first record of its ids and interface", by_ids, true},
        {"no path nor serial, another interface", changed(by_ids, "interface_number", 7), false},
        {"a path outside the enumeration", changed(pad, "path", "/etc/passwd"), false},
        {"a pad's path under the keyboard's name", changed(pad, "device_name", "Tamsel"), false},
        {"a name of no family", changed(pad, "device_name", "Keyboard"), false},
        {"no name (the device did not tell it)", changed(pad, "device_name", ""), false},
        {"another vendor", changed(pad, "vendor_id", 0x1234), true}, // the path decides, and it is ours
    };
    for (const auto& c : cases) {
        EXPECT_EQ(harness.call("connect_device", {{"deviceInfo", c.entry}}),
                  (Answer{true, c.connects ? "true" : "false"}))
            << c.what;
        // A refused connect leaves the slot as it was.
        EXPECT_TRUE(harness.call("get_device_info_4k").ok) << c.what;
    }

    // A device gone since it was listed.
    const json keyboard = entries[1];
    // No refresh follows, so the keyboard is still in the enumeration, yet the connect must answer
    // false. Its slot was never filled, hence the disconnected error after it.
    ASSERT_TRUE(hidsim::detach("kb"));
    EXPECT_EQ(harness.call("connect_device", {{"deviceInfo", keyboard}}), (Answer{true, "false"}));
    EXPECT_EQ(harness.call("get_device_info_kb"), (Answer{false, R"({"type":"device_disconnected"})"}));

    // A missing path differs from the empty one in by_ids: the empty array is valid and leads to
    // the search by ids, while a missing field refuses the whole argument.
    json pathless = pad;
    pathless.erase("path");
    EXPECT_EQ(harness.call("connect_device", {{"deviceInfo", pathless}}),
              (Answer{false, json("invalid args `deviceInfo` for command `connect_device`: missing field `path`").dump()}));
}

// Nothing is waited for while sending, so the requests overlap. With the five devices listed, this
// makes 10 x (3 + 5) = 80 requests.
TEST_F(DeviceListTest, ListAndConnectsRunTogetherWithoutWaitingOnEachOther) {
    attach("4k,3k,kb,v3,21se");
    const json entries = list();
    std::vector<testing::Sent> sent;
    for (int round = 0; round < 10; ++round) {
        sent.push_back(harness.send("device_list"));
        sent.push_back(harness.send("get_debug_value_kb"));
        sent.push_back(harness.send("refresh_devices"));
        for (const auto& entry : entries) {
            sent.push_back(harness.send("connect_device", {{"deviceInfo", entry}}));
        }
    }
    // Checks that an answer arrives, not that it is a success: get_debug_value_kb may run before a
    // connect has filled the keyboard's slot and then fails rightly.
    for (const auto& s : sent) {
        EXPECT_NE(s.get().json, "no answer");
    }
}

// The serial number comes from the probe result and not from the record: the pad's record holds
// "HS1", but its scanned device has none, so the entry says null. The expected text also fixes the
// order of the fields and the decimal ids, 0x5D3E being 23870 and 0xFE07 being 65031.
TEST(DeviceInfo, EntriesAreMadeFromTheProbeResultsInOrder) {
    cmd::HidRecord pad;
    pad.path = "sim:hidraw1";
    pad.vendor_id = 0x5D3E;
    pad.product_id = 0xFE07;
    pad.interface_number = 1;
    pad.serial_number = "HS1";
    cmd::HidRecord loader;
    loader.vendor_id = 0x5D3E;
    loader.product_id = 0xFE08;
    loader.interface_number = 0;
    const auto entries = to_device_info({cmd::ScannedDevice{"Brinvex", "0.1.1", std::nullopt, pad},
                                         cmd::ScannedDevice{"Brinvex", "IAP", std::nullopt, loader}});
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(brinvex::json::write(entries[0]),
              R"({"path":[115,105,109,58,104,105,100,114,97,119,49],"vendor_id":23870,"product_id":65031,)"
              R"("interface_number":1,"device_name":"Brinvex","firmware_version":"0.1.1","serial_number":null})");
    // An empty path is written as [] and read back as the same empty path.
    const std::string text = brinvex::json::write(entries[1]);
    EXPECT_EQ(text, R"({"path":[],"vendor_id":23870,"product_id":65032,"interface_number":0,)"
                    R"("device_name":"Brinvex","firmware_version":"IAP","serial_number":null})");
    EXPECT_EQ(brinvex::json::read_value<brinvex::DeviceInfoSerdi>(json::parse(text)), entries[1]);
    EXPECT_TRUE(to_device_info({}).empty());
}

// Sets just what the cases below vary, plus a common vendor. The default product id makes records
// alike unless a case gives another one.
cmd::HidRecord record(std::string path, std::optional<std::string> serial, std::uint16_t product_id = 0xFB01) {
    cmd::HidRecord r;
    r.path = std::move(path);
    r.serial_number = std::move(serial);
    r.vendor_id = 0x5D3E;
    r.product_id = product_id;
    return r;
}

// Two sets are the same when they are equally long and each new record has a twin among the old
// ones. The count matters by itself: in "one less" the remaining record has its twin, and the
// answer is still false. An equal path that is not empty makes a twin, and so does an equal serial
// number; the ids decide only when both records lack path and serial number.
TEST(RefreshTwins, TellWhetherTheSetOfDevicesChanged) {
    using Records = std::vector<cmd::HidRecord>;
    const struct {
        const char* what;
        Records before;
        Records now;
        bool same;
    } cases[] = {
        {"nothing attached", {}, {}, true},
        {"the same device", {record("a", "S1")}, {record("a", "S1")}, true},
        {"one more", {record("a", "S1")}, {record("a", "S1"), record("b", "S2")}, false},
        {"one less", {record("a", "S1"), record("b", "S2")}, {record("a", "S1")}, false},
        {"another device at the same path", {record("a", "S1")}, {record("a", "S9", 0xFE07)}, true},
        {"another path, the same serial number", {record("a", "S1")}, {record("b", "S1")}, true},
        {"another path and serial number", {record("a", "S1")}, {record("b", "S2")}, false},
        {"no paths, serial numbers differ", {record("", "S1")}, {record("", "S2")}, false},
        {"no paths, no serial numbers, same ids", {record("", std::nullopt)}, {record("", std::nullopt)}, true},
        {"no paths, no serial numbers, other ids", {record("", std::nullopt)}, {record("", std::nullopt, 0xFE07)}, false},
        {"a serial number against none", {record("", std::nullopt)}, {record("", "S1")}, false},
        // Only the new records look for twins, and two may share one.
        {"two new records, one old twin", {record("a", "S1"), record("c", "S3")}, {record("a", "S1"), record("b", "S1")},
         true},
    };
    // The order of the arguments matters. In the last case a/S1 finds its twin by path and b/S1 by
    // serial number, both in the old a/S1, and the old c/S3 is not looked at. With the sets
    // swapped, c/S3 would be new and find no twin.
    for (const auto& c : cases) {
        EXPECT_EQ(same_devices(c.before, c.now), c.same) << c.what;
    }
}

} // namespace
} // namespace brinvex_configurator::main
