#include "src/platform/request_delivery.hpp"

#include <boost/asio/post.hpp>

namespace brinvex_configurator::platform {

namespace {

// A command that throws is a broken invariant: it ends the program through the terminate handler
// (the fatal-error handler), and the request stays unanswered, as it is held outside the part that
// would unwind.
bool in_place(CommandHandler& handler, Request& request) noexcept {
    return handler.invoke_in_place(request);
}

void on_delivery_thread(CommandHandler& handler, Request& request) noexcept {
    if (!handler.invoke(request)) {
        request.reply.reject(command_not_found_text(request.command));
    }
}

} // namespace

void deliver_request(CommandHandler& handler, Request request, boost::asio::thread_pool& delivery) {
    if (in_place(handler, request)) {
        return;
    }
    boost::asio::post(delivery,
                      [&handler, request = std::move(request)]() mutable { on_delivery_thread(handler, request); });
}

} // namespace brinvex_configurator::platform
