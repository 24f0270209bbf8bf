#pragma once

#include <string>

namespace hidsim {

// Listens on a unix socket at `path` for hidsim-ctl: one command line per connection, answered
// with the command's output. Only processes of the same user are served.
void start_control_server(const std::string& path);

}  // namespace hidsim
