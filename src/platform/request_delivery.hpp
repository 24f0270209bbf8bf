#pragma once

#include <boost/asio/thread_pool.hpp>

#include "src/platform/command_handler.hpp"
#include "src/platform/request.hpp"

namespace brinvex_configurator::platform {

// Hands one request of the page to the application's handler: first in place, on the calling thread
// (the one that receives requests), then, if the handler leaves it, on the one request-delivery
// thread, where a name the handler does not know is answered with the not-found failure.
void deliver_request(CommandHandler& handler, Request request, boost::asio::thread_pool& delivery);

} // namespace brinvex_configurator::platform
