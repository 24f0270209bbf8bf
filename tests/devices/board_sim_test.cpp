/*
 * Drives the simulated keyboard and V3 pad through their device classes: connect, read a
 * configuration, change it, write it and read it again, and finally check how injected faults are
 * reported. A test first calls hidsim::reset() with a device tag and then connects by product id,
 * so the simulated device exists before it is looked for. The fixture ends each test by requiring
 * that the simulator recorded no violations.
 */
#include <gtest/gtest.h>

#include "brinvexv3/src/trellwick.hpp"
#include "tamsel/src/trellwick.hpp"
#include "tests/devices/sim_devices.hpp"

namespace {

class BoardSim : public ::testing::Test {
protected:
    // GoogleTest also runs this after a failed ASSERT has left the test body early, so the
    // simulator is reset for the next test either way.
    void TearDown() override {
        EXPECT_EQ(hidsim::violation_count(), 0u) << ::testing::PrintToString(hidsim::violations());
        hidsim::reset();
    }
};

TEST_F(BoardSim, KeyboardConfigurationRoundTripAndLiveReads) {
    hidsim::reset("kb");
    auto kb = sim::connect<tamsel::Trellwick>(0xFB01);
    ASSERT_NE(kb, nullptr);
    ASSERT_TRUE(kb->get_device_name());
    ASSERT_TRUE(kb->get_firmware_version());
    EXPECT_EQ(kb->device_name(), "Tamsel");
    EXPECT_FALSE(kb->old_firmware());

    auto status = kb->get_status();
    ASSERT_TRUE(status) << status.error().to_string();
    // An empty optional is different from false: the keyboard's status gives no value for light at
    // all.
    EXPECT_EQ(status->light, std::nullopt);

    auto config = kb->get_key_config();
    ASSERT_TRUE(config) << config.error().to_string();
    // The edits reach four separate parts of the record, a key, the fn layer, the pair list and
    // the colour, and the comparison further down covers the whole record.
    config->keys[5].press_percentage = 77;
    config->fn_layer[3] = brinvex::KeyValue::media(205);
    config->socd_key_pairs = {{1, 2}, {3, 4}};
    config->led_color = brinvex::Rgb{1, 2, 3};
    ASSERT_TRUE(kb->set_key_config(*config));
    ASSERT_TRUE(kb->save_key_config());
    auto again = kb->get_key_config();
    ASSERT_TRUE(again) << again.error().to_string();
    EXPECT_EQ(*again, *config);

    auto debug = kb->debug();
    ASSERT_TRUE(debug) << debug.error().to_string();
    for (const auto& key : *debug) EXPECT_LE(key.key_state, 2);
    EXPECT_TRUE(kb->debug_value());
    EXPECT_TRUE(kb->debug_key_state());
    EXPECT_TRUE(kb->get_hall_config());
    EXPECT_TRUE(kb->calibrate_key_status());
}

TEST_F(BoardSim, OldKeyboardKeepsTheRecordWithoutSocdPairs) {
    // With this tag the version read from the device makes old_firmware() true, where the plain
    // "kb" tag gives false.
    hidsim::reset("kb@0.1.2");
    auto kb = sim::connect<tamsel::Trellwick>(0xFB01);
    ASSERT_NE(kb, nullptr);
    ASSERT_TRUE(kb->get_firmware_version());
    EXPECT_TRUE(kb->old_firmware());
    auto config = kb->get_key_config();
    ASSERT_TRUE(config) << config.error().to_string();
    config->keys[0].dead_zone = 9;
    ASSERT_TRUE(kb->set_key_config(*config));
    auto again = kb->get_key_config();
    ASSERT_TRUE(again) << again.error().to_string();
    EXPECT_EQ(again->keys[0].dead_zone, 9);
}

TEST_F(BoardSim, V3PadConfigurationRoundTrip) {
    hidsim::reset("v3");
    auto pad = sim::connect<brinvexv3::BrinvexV3>(0xFB02);
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->get_device_name());
    EXPECT_EQ(pad->device_name(), "BrinvexV3");
    auto read = pad->get_key_config();
    ASSERT_TRUE(read) << read.error().to_string();
    ASSERT_TRUE(pad->key_config());
    // The record is copied, edited and stored back, because set_key_config() takes no argument
    // here and works from what the object holds.
    auto record = *pad->key_config();
    // 300 does not fit in one byte; cut to eight bits it would be 44.
    record.jet = 300;
    pad->store_key_config(record);
    ASSERT_TRUE(pad->set_key_config());
    ASSERT_TRUE(pad->get_key_config());
    EXPECT_EQ(pad->key_config()->jet, 300);
    EXPECT_TRUE(pad->debug(0));
    EXPECT_TRUE(pad->get_hall_config());
}

TEST_F(BoardSim, FaultsBecomeDeviceErrors) {
    hidsim::reset("kb");
    auto kb = sim::connect<tamsel::Trellwick>(0xFB01);
    ASSERT_NE(kb, nullptr);

    // The reply then carries packet id 2, which the error text repeats. The captured stderr is
    // discarded, which keeps whatever the call prints out of the test output.
    hidsim::inject_fault("kb", "wrong-id=2");
    ::testing::internal::CaptureStderr();
    auto status = kb->get_status();
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(status);
    // The text is compared exactly, so its spelling is part of what callers see.
    EXPECT_EQ(status.error().to_string(), "unexcepted_response, packet_id: 2");

    hidsim::inject_fault("kb", "vanish");  // leaves in the middle of the next long reply
    auto gone = kb->get_key_config();
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().to_string(), "device_disconnected");

    // The previous fault made the device leave, so the simulator is reset and a new object
    // connected before the next fault is set.
    hidsim::reset("kb");
    kb = sim::connect<tamsel::Trellwick>(0xFB01);
    ASSERT_NE(kb, nullptr);
    hidsim::inject_fault("kb", "bad-cbor");
    auto config = kb->get_key_config();
    ASSERT_FALSE(config);
    EXPECT_EQ(config.error().to_string(), "config_cbor_parse_failed");
}

}  // namespace
