#pragma once

#include <string>

#include "common/result.hpp"
#include "src/cmd/hid_context.hpp"
#include "src/platform/gtk/shell.hpp"

namespace brinvex_configurator::main {

// The program's start of what its commands share (run_program's CommandsStart): the HID library with
// its first enumeration by `list`, and the rest of Registered. Answers the maker of the command
// dispatcher, or why the program cannot start: the HID library cannot be initialised, or its first
// enumeration failed (one that finds no HID device starts the program).
brinvex::Result<platform::gtk::HandlerFactory, std::string> start_commands(
    const cmd::ListHidDevices& list = cmd::list_hid_devices);

} // namespace brinvex_configurator::main
