#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace brinvex_configurator::platform {

// The threads that run the commands answered as tasks. A task starts at once, on an idle thread or
// on a new one, so no task ever waits for a thread, whatever the others are waiting for (a dialog,
// a device, the network). A thread that has been idle for a while ends.
//
// Tasks posted to one lane run one after another, in the order posted: tasks that would wait for the
// same lock anyway queue in their lane instead of each holding a thread.
class TaskPool {
public:
    // A queue of tasks run one at a time. It must outlive the tasks posted to it.
    class Lane {
    public:
        Lane() = default;
        Lane(const Lane&) = delete;
        Lane& operator=(const Lane&) = delete;

    private:
        friend class TaskPool;
        std::mutex mutex_;
        std::deque<std::function<void()>> tasks_;
        bool running_ = false;
    };

    explicit TaskPool(std::chrono::milliseconds idle_life = std::chrono::seconds(10)) : idle_life_(idle_life) {}
    ~TaskPool() { join(); }
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void post(std::function<void()> task);
    void post(Lane& lane, std::function<void()> task);

    // Waits until every task has ended, those posted meanwhile included. Idle threads end at once from
    // then on.
    void join();

    // Threads now running, idle ones included.
    [[nodiscard]] std::size_t thread_count() const;
    // Threads waiting for a task.
    [[nodiscard]] std::size_t idle_count() const;

private:
    void run(std::list<std::thread>::iterator self, std::function<void()> task);
    void drain(Lane& lane);

    const std::chrono::milliseconds idle_life_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // idle threads wait here for a task handed to them
    std::condition_variable ended_; // join waits here for the last thread
    std::deque<std::function<void()>> handed_;
    std::size_t idle_ = 0; // idle threads not yet handed a task
    std::list<std::thread> threads_;
    std::vector<std::thread> exited_; // threads that have ended, to be joined
    bool stopping_ = false;
};

} // namespace brinvex_configurator::platform
