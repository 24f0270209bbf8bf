/*
 * Uploads an image straight to a simulated boot loader, stepping the IAP object from programming
 * to verifying and checking the offsets it returns on the way.
 */
#include <gtest/gtest.h>

#include "hid-iap/src/iap.hpp"
#include "tests/devices/sim_devices.hpp"

namespace {

TEST(UploadSim, WholeImageReachesTheBootLoader) {
    hidsim::reset("iap");
    const auto paths = sim::paths_of(0xFE08);
    ASSERT_EQ(paths.size(), 1u);
    auto io = sim::open_path(paths[0]);
    ASSERT_NE(io, nullptr);
    hid_iap::IAP iap(std::move(io));

    std::vector<std::uint8_t> image(1000);
    // Keeps the low byte of i * 13, so i = 20 gives 260 and stores 4. Neighbouring bytes differ,
    // which lets the final comparison notice shifted data.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13);
    ASSERT_EQ(iap.start(image), image.size());
    std::uint16_t offset = 0;
    while (iap.state() == hid_iap::IapState::Programming) {
        auto step = iap.program_chunk();
        ASSERT_TRUE(step) << step.error().to_string();
        offset = *step;
    }
    EXPECT_EQ(offset, 0);  // the step that switches to verifying
    while (iap.state() == hid_iap::IapState::Verifying) {
        auto step = iap.verify_chunk();
        ASSERT_TRUE(step) << step.error().to_string();
        offset = *step;
    }
    // The last verify step returns the full image size.
    EXPECT_EQ(offset, 1000);
    EXPECT_EQ(hidsim::violation_count(), 0u) << ::testing::PrintToString(hidsim::violations());
    // The boot loader keeps the image and restarts into the firmware.
    ASSERT_TRUE(sim::wait_for(0xFE07));
    // The upload began under the tag "iap", but the image is looked up under "4k", the pad it
    // restarts as.
    EXPECT_EQ(hidsim::uploaded_image("4k"), image);
    hidsim::reset();
}

}  // namespace
