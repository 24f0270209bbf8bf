#pragma once

#include "src/platform/request.hpp"

namespace brinvex_configurator::platform {

// The application's one receiver of the page's commands (those that are not the platform's own).
//
// Every request first goes to invoke_in_place, on the thread that receives the requests (the
// window's thread). It must not block: it answers a command that needs no waiting at once, or hands
// the request to a task of its own, and returns true; or it returns false, and the request goes on
// to invoke on the request-delivery thread (one thread, requests in order), which may block on
// device input and output while the next request waits.
//
// request.args is what the page sent: an object of named arguments, or any other JSON value, which
// stands for a body without named arguments (refused by whichever command expects arguments). When
// request.args_refusal is set, a command the handler knows answers with that failure and runs nothing.
// Return true to take the request over: it is then answered through request.reply, now or later,
// from any thread (copy the reply into a task to answer it elsewhere). invoke returns false for a
// name the handler does not know; the platform then answers with the not-found failure.
class CommandHandler {
public:
    virtual ~CommandHandler() = default;
    virtual bool invoke_in_place(Request& /*request*/) { return false; }
    virtual bool invoke(Request& request) = 0;
};

} // namespace brinvex_configurator::platform
