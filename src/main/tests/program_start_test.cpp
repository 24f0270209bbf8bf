#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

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

} // namespace
} // namespace brinvex_configurator::main
