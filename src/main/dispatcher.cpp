/*
 * Routes each request to its command row and runs the body, either on the calling thread or as a
 * worker task. Both entry points look the name up and end in take, which answers refused arguments
 * before choosing the mode. Tasks hold a pointer to the dispatcher, so its destructor joins the
 * workers before the members go away.
 */
#include "src/main/dispatcher.hpp"

#include "src/main/command_table.hpp"
#include "src/main/fatal_error.hpp"

namespace brinvex_configurator::main {

Dispatcher::Dispatcher(Services services, std::span<const Command> table) : services_(services) {
    for (const Command& command : table) {
        commands_.emplace(command.name, &command);
    }
}

Dispatcher::~Dispatcher() {
    // Tasks still queued in a lane refer to it.
    services_.app.workers.join();
}

const Command* Dispatcher::find(std::string_view name) const {
    const auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : it->second;
}

// False leaves the request untouched, so the caller can still pass it to invoke.
bool Dispatcher::invoke_in_place(platform::Request& request) {
    const Command* command = find(request.command);
    // A synchronous body given shared state may wait for it: it runs on the delivering thread.
    if (command == nullptr || (command->run == Run::sync && !command->in_place)) {
        return false;
    }
    take(*command, request);
    return true;
}

bool Dispatcher::invoke(platform::Request& request) {
    return invoke_handler(*this, request);
}

bool invoke_handler(Dispatcher& dispatcher, platform::Request& request) {
    const Command* command = dispatcher.find(request.command);
    if (command == nullptr) {
        return false;
    }
    dispatcher.take(*command, request);
    return true;
}

void Dispatcher::take(const Command& command, platform::Request& request) {
    // The arguments were already refused, so the body must not run; this rejection is the
    // request's one answer.
    if (request.args_refusal) {
        request.reply.reject(*request.args_refusal);
        return;
    }
    if (command.run == Run::async) {
        start_task(command, request);
    } else {
        execute(command, request);
    }
}

void Dispatcher::execute(const Command& command, platform::Request& request) {
    // A body that throws ends the program where it threw; its request stays unanswered.
    run_or_die([&] { command.execute(services_, request, command); });
}

void Dispatcher::start_task(const Command& command, platform::Request& request) {
    // The request is moved into the task, so the caller's object must not be used for an answer
    // afterwards.
    auto task = [this, &command, request = std::move(request)]() mutable { execute(command, request); };
    if (platform::TaskPool::Lane* queue = lane(command.lane_key(services_))) {
        services_.app.workers.post(*queue, std::move(task));
    } else {
        services_.app.workers.post(std::move(task));
    }
}

platform::TaskPool::Lane* Dispatcher::lane(const void* key) {
    if (key == nullptr) {
        return nullptr;
    }
    // The lock guards only the map. The returned pointer stays valid without it, because lanes are
    // held by unique_ptr and never erased before destruction.
    const std::lock_guard lock(lanes_mutex_);
    auto& lane = lanes_[key];
    if (!lane) {
        lane = std::make_unique<platform::TaskPool::Lane>();
    }
    return lane.get();
}

std::unique_ptr<platform::CommandHandler> make_command_handler(platform::AppHandle& app, Registered& registered) {
    return std::make_unique<Dispatcher>(Services{app, registered}, command_table());
}

} // namespace brinvex_configurator::main
