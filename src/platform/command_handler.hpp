#pragma once

#include "src/platform/request.hpp"

namespace brinvex_configurator::platform {

// The application's one receiver of the page's commands (those that are not the platform's own).
// invoke runs on the request-delivery thread, never on the window's thread, so it may block on device
// input and output; requests wait for each other there.
//
// request.args is always a JSON object (anything else is refused before it gets here).
// Return true to take the request over: it is then answered through request.reply, now or later,
// from any thread (copy the reply into a task to answer it elsewhere). Return false for a name the
// handler does not know; the platform then answers with the not-found failure.
class CommandHandler {
public:
    virtual ~CommandHandler() = default;
    virtual bool invoke(Request& request) = 0;
};

} // namespace brinvex_configurator::platform
