#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "src/main/commands_start.hpp"
#include "src/main/program.hpp"

namespace brinvex_configurator::main {
namespace {

// Runs the program as main does, with `start` for what the commands share. An exception that leaves
// it ends the process as one that leaves main does.
[[noreturn]] void run_as_main(const CommandsStart& start) noexcept {
    char name[] = "brinvex-configurator";
    char* argv[] = {name, nullptr};
    std::exit(run_program(1, argv, start));
}

// What the commands share cannot be made (the HID library does not start, or the making throws):
// the start ends before any window, with status 101 and the reason on standard error.
TEST(ProgramStartDeathTest, AFailureToMakeWhatTheCommandsShareEndsTheStartWith101) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_as_main([]() -> brinvex::Result<platform::gtk::HandlerFactory, std::string> {
                    return brinvex::make_unexpected(std::string("the HID library cannot list the devices: no udev"));
                }),
                ::testing::ExitedWithCode(101), "the program cannot start: the HID library cannot list the devices: no udev");
    EXPECT_EXIT(run_as_main([]() -> brinvex::Result<platform::gtk::HandlerFactory, std::string> {
                    throw std::runtime_error("the device slots broke");
                }),
                ::testing::ExitedWithCode(101), "std::runtime_error:.the device slots broke");
}

// The HID library's first enumeration at start, as the library answers it: one that failed ends the
// start before any window, with status 101 and the library's reason; one that found no HID device
// at all starts the program as one that found some. Only the library's text tells the two apart.
TEST(ProgramStartDeathTest, AFailedFirstEnumerationEndsTheStartWith101AndAnEmptyOneStarts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    cmd::HidRecord keypad;
    keypad.path = "/dev/hidraw7";
    keypad.vendor_id = 0x5D3E;
    keypad.product_id = 0xFE07;
    const struct {
        const char* what;
        cmd::HidListing listing;
        std::optional<std::string> failure; // standard error of a start that ends
    } cases[] = {
        {"no HID device in the system", {{}, "No HID devices found in the system."}, std::nullopt},
        {"a device", {{keypad}, "Success"}, std::nullopt},
        {"the enumeration failed", {{}, "Couldn't create udev context"},
         "the program cannot start: the HID library cannot list the devices: Couldn't create udev context"},
    };
    for (const auto& c : cases) {
        const cmd::ListHidDevices list = [&c] { return c.listing; };
        if (c.failure) {
            EXPECT_EXIT(run_as_main([&list] { return start_commands(list); }), ::testing::ExitedWithCode(101), *c.failure)
                << c.what;
        } else {
            EXPECT_TRUE(start_commands(list).has_value()) << c.what;
        }
    }
}

} // namespace
} // namespace brinvex_configurator::main
