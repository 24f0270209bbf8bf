#include "src/platform/request_delivery.hpp"

#include <boost/asio/post.hpp>
#include <spdlog/spdlog.h>

namespace brinvex_configurator::platform {

void deliver_request(CommandHandler& handler, Request request, boost::asio::thread_pool& delivery) {
    if (handler.invoke_in_place(request)) {
        return;
    }
    boost::asio::post(delivery, [&handler, request = std::move(request)]() mutable {
        try {
            if (!handler.invoke(request)) {
                request.reply.reject(command_not_found_text(request.command));
            }
        } catch (const std::exception& e) {
            spdlog::error("command {} failed: {}", request.command, e.what());
            request.reply.reject(std::string(e.what()));
        }
    });
}

} // namespace brinvex_configurator::platform
