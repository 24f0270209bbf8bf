#pragma once

#include <string>

namespace brinvex_configurator::platform {

// The script put into every page of the application before its own scripts run. It defines the
// frozen object window.__BRINVEX_IPC__:
//   invoke(cmd, args) -> Promise of the result; rejects with the failure's JSON value
//   listen(name, callback) -> a function that stops listening
//   osType: the operating system's name
// Each request carries `token`, which only this script knows, so that a message posted to the raw
// handler by anything else is refused.
[[nodiscard]] std::string bridge_script(const std::string& token, const std::string& os_type);

// A fresh random token (128 bits, hexadecimal).
[[nodiscard]] std::string random_token();

} // namespace brinvex_configurator::platform
