/*
 * Runs one set of tests over three pad families, then takes a pad through a firmware update. Each
 * family struct supplies the device class, simulator tag, product id, expected name, default
 * records and key decoder, and the typed tests reach the family only through these. Configuration
 * travels by way of the object: a record is put in key_config or light_config, and the set call
 * without arguments sends it. The update test stands outside the fixture and follows the device
 * from its normal product id to the boot loader's and back.
 */
#include <gtest/gtest.h>

#include "brinvexv21se/src/brinvex.hpp"
#include "brinvexv21se/src/convert.hpp"
#include "brinvexv2/src/brinvex.hpp"
#include "brinvexv2/src/convert.hpp"
#include "brinvexv2se/src/brinvex.hpp"
#include "brinvexv2se/src/convert.hpp"
#include "hid-iap/src/iap.hpp"
#include "tests/devices/sim_devices.hpp"

namespace {

// Each pad family with what the simulated device of that family is.
struct FourKey {
    using Device = brinvexv2::Brinvex;
    // The tag picks the simulated device in hidsim::reset(), while the product id is what
    // connect() searches for; both have to name the same family.
    static constexpr const char* tag = "4k";
    static constexpr unsigned short product_id = 0xFE07;
    static constexpr const char* name = "Brinvex";
    // These wrappers give the namespace-level functions of each family one common spelling, so the
    // tests can call them through F.
    static auto default_key() { return brinvexv2::default_raw_key(); }
    static auto default_light() { return brinvexv2::default_raw_light(); }
    static auto decode_key(std::span<const std::uint8_t> d) { return brinvexv2::raw::decode_keyboard(d); }
};
struct SeV2 {
    using Device = brinvexv2se::Brinvex;
    static constexpr const char* tag = "3k";
    static constexpr unsigned short product_id = 0xFE17;
    static constexpr const char* name = "Brinvex SE v2";
    static auto default_key() { return brinvexv2se::default_raw_key(); }
    static auto default_light() { return brinvexv2se::default_raw_light(); }
    static auto decode_key(std::span<const std::uint8_t> d) { return brinvexv2se::raw::decode_keyboard(d); }
};
struct SeV21 {
    using Device = brinvexv21se::Brinvex;
    static constexpr const char* tag = "21se";
    static constexpr unsigned short product_id = 0xFB03;
    static constexpr const char* name = "Brinvex SE v2.1";
    static auto default_key() { return brinvexv21se::default_raw_key(); }
    static auto default_light() { return brinvexv21se::default_raw_light(); }
    static auto decode_key(std::span<const std::uint8_t> d) { return brinvexv21se::raw::decode_keyboard(d); }
};

template <class Family>
class PadSim : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(hidsim::violation_count(), 0u) << ::testing::PrintToString(hidsim::violations());
        hidsim::reset();
    }
};

using Families = ::testing::Types<FourKey, SeV2, SeV21>;
// Every TYPED_TEST below is built once for each listed struct. A further family needs its own
// struct with the same members and an entry in the list.
TYPED_TEST_SUITE(PadSim, Families);

TYPED_TEST(PadSim, ConfigurationWrittenSavedAndReadBack) {
    using F = TypeParam;
    hidsim::reset(F::tag);
    auto pad = sim::connect<typename F::Device>(F::product_id);
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->get_device_name());
    EXPECT_EQ(pad->device_name(), F::name);

    // Both records must be in the object before the set calls, which take no arguments.
    pad->key_config = F::default_key();
    pad->light_config = F::default_light();
    ASSERT_TRUE(pad->set_key_config());
    ASSERT_TRUE(pad->set_light_config());
    ASSERT_TRUE(pad->save_key_config());
    ASSERT_TRUE(pad->save_light_config());

    auto status = pad->get_status();
    ASSERT_TRUE(status) << status.error().to_string();
    EXPECT_TRUE(status->key);
    EXPECT_EQ(status->light, true);

    // The way the commands read a pad's key record: a bare request, the reply decoded whatever its id.
    ASSERT_TRUE(pad->send_packet(brinvex::Packet{brinvex::to_u8(brinvex::PacketId::GetKeyConfig), {}}));
    auto reply = pad->read_packet();
    ASSERT_TRUE(reply) << reply.error().to_string();
    auto record = F::decode_key(reply->data);
    ASSERT_TRUE(record) << record.error().to_string();
    EXPECT_EQ(*record, F::default_key());

    auto live = pad->debug();
    EXPECT_TRUE(live) << live.error().to_string();
}

// The object's own configuration reads take the whole reply, acknowledgements included, over the
// real report path; the maintenance requests are answered Ok.
TYPED_TEST(PadSim, ObjectReadsBackWhatWasWrittenAndMaintenanceRequestsSucceed) {
    using F = TypeParam;
    hidsim::reset(F::tag);
    auto pad = sim::connect<typename F::Device>(F::product_id);
    ASSERT_NE(pad, nullptr);

    auto light = F::default_light();
    light.max_brightness = 77;
    // 300 is larger than a byte can hold; reduced to eight bits it would come back as 44 and fail
    // the comparison.
    light.sleep_time = 300;
    pad->light_config = light;
    ASSERT_TRUE(pad->set_light_config());
    auto key = F::default_key();
    key.JittersEliminationTime = 40;
    pad->key_config = key;
    ASSERT_TRUE(pad->set_key_config());

    // Emptying both members first means the comparisons below can succeed only with records that
    // the reads have put there, not with the ones left from writing.
    pad->light_config.reset();
    pad->key_config.reset();
    // The block is compiled only for device classes that have this member; for the others it drops
    // out and the test goes on. The key read below is guarded in the same way.
    if constexpr (requires { pad->get_light_config(); }) {
        auto read = pad->get_light_config();
        ASSERT_TRUE(read) << read.error().to_string();
        EXPECT_EQ(pad->light_config, light);
    }
    if constexpr (requires { pad->get_key_config(); }) {
        auto read = pad->get_key_config();
        ASSERT_TRUE(read) << read.error().to_string();
        EXPECT_EQ(pad->key_config, key);
    }

    EXPECT_TRUE(pad->set_middle_point());
    EXPECT_TRUE(pad->calibration_key());
    // The three clears come before the status request, which is then expected to report key, light
    // and hall as false.
    EXPECT_TRUE(pad->clear_key_config());
    EXPECT_TRUE(pad->clear_light_config());
    EXPECT_TRUE(pad->clear_hall_config());
    auto status = pad->get_status();
    ASSERT_TRUE(status) << status.error().to_string();
    EXPECT_FALSE(status->key);
    EXPECT_EQ(status->light, false);
    EXPECT_FALSE(status->hall);
    // This is the device's own reset request, sent through the object; pad.reset() with a dot
    // would destroy the object instead. It comes last, after the status has been checked.
    EXPECT_TRUE(pad->reset());
}

// A plain TEST has no fixture teardown, so the violation check and the simulator reset stand at
// the end of the body.
TEST(PadUpdateSim, ErasedPadTakesNewFirmwareThroughItsBootLoader) {
    hidsim::reset("4k");
    auto pad = sim::connect<brinvexv2::Brinvex>(0xFE07);
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->erase_firmware());
    // Destroys the object for the erased pad before waiting, since the device comes back under
    // another product id, 0xFE08, and has to be opened anew.
    pad.reset();
    ASSERT_TRUE(sim::wait_for(0xFE08));

    // at(0) throws on an empty list; the wait just above has already seen at least one path.
    auto io = sim::open_path(sim::paths_of(0xFE08).at(0));
    ASSERT_NE(io, nullptr);
    hid_iap::IAP iap(std::move(io));
    std::vector<std::uint8_t> image(4096, 0x5A);
    ASSERT_TRUE(iap.start(image));
    while (iap.state() == hid_iap::IapState::Programming) ASSERT_TRUE(iap.program_chunk());
    while (iap.state() == hid_iap::IapState::Verifying) ASSERT_TRUE(iap.verify_chunk());

    // Once verification is over, the device is expected back under the pad's normal product id.
    ASSERT_TRUE(sim::wait_for(0xFE07));
    EXPECT_EQ(hidsim::uploaded_image("4k"), image);
    EXPECT_EQ(hidsim::violation_count(), 0u) << ::testing::PrintToString(hidsim::violations());
    hidsim::reset();
}

}  // namespace
