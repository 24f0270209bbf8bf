/*
 * Lets one loop run the same check on the five device families although their slots and commands
 * have different types. A row wraps a family's functions in std::function objects that take the
 * whole SharedState and pick the family's slot from it, and the replies are turned into JSON text
 * so that they compare as strings. The fixed strings beside them are the answers and log records
 * expected from the simulated devices.
 */
#pragma once
// The five device families as table rows, for tests that check one rule on every family.

#include <functional>
#include <string>
#include <vector>

#include "src/cmd/cmd21se.hpp"
#include "src/cmd/cmd3k.hpp"
#include "src/cmd/cmd4k.hpp"
#include "src/cmd/cmdkbd.hpp"
#include "src/cmd/cmdv3.hpp"
#include "src/cmd/shared_state.hpp"
#include "src/cmd/tests/cmd_fixture.hpp"

namespace brinvex_configurator::cmd::testing {

// The five families as rows: the connect, what the slot holds, and the commands every family has,
// answering JSON.
struct FamilyRow {
    // Spelled like the device names hidsim::reset accepts, and printed with a failed check to tell
    // which row it came from.
    const char* tag;
    // LogCapture is given this target, so it has to match the one the family's commands log under.
    const char* log_target;
    std::function<bool(SharedState&)> connect;
    // The slots hold different types, hence const void*. The lock is released when the lambda
    // returns, so the address serves for comparison and must not be used to reach the object.
    std::function<const void*(SharedState&)> object;  // what the slot holds, null when empty
    std::function<std::string(SharedState&)> device_info;
    const char* info;  // the simulated device's answer
    std::function<std::string(SharedState&)> device_status;
    // Compared as a whole line, including the "info " level in front.
    const char* status_record;  // the status command's info record
    std::function<std::string(SharedState&)> get_key_config;  // a reply of several reports
};

// Both texts expect every flag to be true, which holds for a simulated device that is fully
// configured and enabled. The board text differs by having no lighting part.
inline constexpr const char* kPadStatus = "info 按键配置状态: true，灯光配置状态: true，按键校准状态: true，按键是否启用: true";
inline constexpr const char* kBoardStatus = "info 按键配置状态: true，按键校准状态: true，按键是否启用: true";

// The lambdas capture nothing and receive the state with each call, so a returned row works with
// any SharedState and can outlive the one it was first used with.
inline std::vector<FamilyRow> families() {
    // The rows are filled by position: a member added to FamilyRow has to be added at the same
    // place in each of them.
    return {
        {"4k", "brinvex_configurator::cmd4k", [](SharedState& s) { return cmd4k::connect_4k(s.slot4k); },
         [](SharedState& s) -> const void* { return s.slot4k.lock().get(); },
         [](SharedState& s) { return json_of(cmd4k::get_device_info_4k(s.slot4k)); },
         R"({"name":"Brinvex","version":"0.1.1"})",
         [](SharedState& s) { return json_of(cmd4k::get_device_status_4k(s.slot4k)); }, kPadStatus,
         [](SharedState& s) { return json_of(cmd4k::get_key_config_4k(s.slot4k)); }},
        {"3k", "brinvex_configurator::cmd3k", [](SharedState& s) { return cmd3k::connect_3k(s.slot3k); },
         [](SharedState& s) -> const void* { return s.slot3k.lock().get(); },
         [](SharedState& s) { return json_of(cmd3k::get_device_info_3k(s.slot3k)); },
         R"({"name":"Brinvex SE v2","version":"0.1.1"})",
         [](SharedState& s) { return json_of(cmd3k::get_device_status_3k(s.slot3k)); }, kPadStatus,
         [](SharedState& s) { return json_of(cmd3k::get_key_config_3k(s.slot3k)); }},
        {"21se", "brinvex_configurator::cmd21se", [](SharedState& s) { return cmd21se::connect_21se(s.slot21se); },
         [](SharedState& s) -> const void* { return s.slot21se.lock().get(); },
         [](SharedState& s) { return json_of(cmd21se::get_device_info_21se(s.slot21se)); },
         R"({"name":"Brinvex SE v2.1","version":"0.1.2"})",
         [](SharedState& s) { return json_of(cmd21se::get_device_status_21se(s.slot21se)); }, kPadStatus,
         [](SharedState& s) { return json_of(cmd21se::get_key_config_21se(s.slot21se)); }},
        {"kb", "brinvex_configurator::cmdkbd", [](SharedState& s) { return cmdkbd::connect_kb(s.slot_kb); },
         [](SharedState& s) -> const void* { return s.slot_kb.lock().get(); },
         [](SharedState& s) { return json_of(cmdkbd::get_device_info_kb(s.slot_kb)); },
         R"({"name":"Tamsel","version":"0.1.3"})",
         [](SharedState& s) { return json_of(cmdkbd::get_device_status_kb(s.slot_kb)); }, kBoardStatus,
         [](SharedState& s) { return json_of(cmdkbd::get_key_config_kb(s.slot_kb)); }},
        {"v3", "brinvex_configurator::cmdv3", [](SharedState& s) { return cmdv3::connect_v3(s.slot_v3); },
         [](SharedState& s) -> const void* { return s.slot_v3.lock().get(); },
         [](SharedState& s) { return json_of(cmdv3::get_device_info_v3(s.slot_v3)); },
         R"({"name":"BrinvexV3","version":"0.1.3"})",
         [](SharedState& s) { return json_of(cmdv3::get_device_status_v3(s.slot_v3)); }, kBoardStatus,
         [](SharedState& s) { return json_of(cmdv3::get_key_config_v3(s.slot_v3)); }},
    };
}

}  // namespace brinvex_configurator::cmd::testing
