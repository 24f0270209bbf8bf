#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

#include "src/main/command.hpp"
#include "src/main/services.hpp"
#include "src/platform/command_handler.hpp"
#include "src/platform/task_pool.hpp"

namespace brinvex_configurator::main {

// The command dispatcher: matches a request's name exactly against the command table, obtains the
// body's parameters and answers with the body's result. Synchronous commands run on the calling
// thread (those that take nothing from the core in place, on the thread that receives requests);
// asynchronous ones run as tasks on the worker pool, queued behind the other tasks that wait for the
// same shared object. It keeps no state of its own but the task lanes, and takes no lock of the
// shared state: the bodies do.
class Dispatcher final : public platform::CommandHandler {
public:
    // `table` must outlive the dispatcher.
    explicit Dispatcher(Services services, std::span<const Command> table);
    ~Dispatcher() override;
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    bool invoke_in_place(platform::Request& request) override;
    bool invoke(platform::Request& request) override;

private:
    friend bool invoke_handler(Dispatcher& dispatcher, platform::Request& request);

    [[nodiscard]] const Command* find(std::string_view name) const;
    // Runs a synchronous command here, or starts the task of an asynchronous one.
    void take(const Command& command, platform::Request& request);
    void start_task(const Command& command, platform::Request& request);
    void execute(const Command& command, platform::Request& request);
    platform::TaskPool::Lane* lane(const void* key);

    Services services_;
    std::map<std::string_view, const Command*> commands_;
    std::mutex lanes_mutex_;
    std::map<const void*, std::unique_ptr<platform::TaskPool::Lane>> lanes_;
};

// Takes one request: true when it was taken over and is or will be answered exactly once; false
// when its name is no command of the table (the request is then left unanswered for the caller to
// answer as not found). Synchronous bodies run on the calling thread.
bool invoke_handler(Dispatcher& dispatcher, platform::Request& request);

// The program's command handler: the dispatcher over the whole command table.
std::unique_ptr<platform::CommandHandler> make_command_handler(platform::AppHandle& app, Registered& registered);

} // namespace brinvex_configurator::main
