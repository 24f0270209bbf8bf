/*
 * Checks for which vendor and system error a text is produced and what it contains; the path is
 * only printed, so no device is needed.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "src/device/open_failure.hpp"

namespace brinvex_configurator::device {
namespace {

TEST(PermissionProblem, NamesTheDeviceAndTheRuleOnlyForAMissingRightOnOurDevices) {
    const auto text = permission_problem("/dev/hidraw3", 0x5D3E, 0xFB01, EACCES);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("5d3e:fb01 at /dev/hidraw3"), std::string::npos) << *text;
    EXPECT_NE(text->find("udev rule"), std::string::npos) << *text;
    // EPERM counts as much as EACCES, and a different product id changes nothing.
    EXPECT_TRUE(permission_problem("/dev/hidraw3", 0x5D3E, 0xFE07, EPERM).has_value());

    struct Case {
        const char* name;
        unsigned short vendor;
        int error;
    };
    // The first row has the right error but the wrong vendor; the others have our vendor and an
    // error that is no access problem.
    for (const Case& c : {Case{"another vendor's device", 0x046D, EACCES}, Case{"gone", 0x5D3E, ENOENT},
                          Case{"busy", 0x5D3E, EBUSY}, Case{"opened fine", 0x5D3E, 0}}) {
        EXPECT_FALSE(permission_problem("/dev/hidraw3", c.vendor, 0xFB01, c.error).has_value()) << c.name;
    }
}

}  // namespace
}  // namespace brinvex_configurator::device
