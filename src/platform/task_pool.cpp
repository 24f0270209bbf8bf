/*
 * Runs posted tasks on threads that are kept for reuse while idle. post passes a task to an idle
 * thread through handed_, or starts a new thread in run, which loops over handed tasks until a
 * wait of idle_life_ brings none or join has begun. An ending thread leaves its handle in exited_
 * for a later post or join. A lane has its own lock and queue, emptied by one drain task at a
 * time. Tasks run with no lock of the pool or lane held.
 */
#include "src/platform/task_pool.hpp"

#include <utility>

namespace brinvex_configurator::platform {

void TaskPool::post(std::function<void()> task) {
    std::vector<std::thread> ended;
    {
        const std::lock_guard lock(mutex_);
        if (idle_ > 0) {
            // Counted off here rather than when the thread wakes, so that with one idle thread two
            // quick posts give one handover and one new thread.
            --idle_;
            handed_.push_back(std::move(task));
            wake_.notify_one();
            return;
        }
        // The new thread takes the lock before it touches its list entry, so the entry is complete.
        const auto self = threads_.emplace(threads_.end());
        *self = std::thread([this, self, task = std::move(task)]() mutable { run(self, std::move(task)); });
        ended.swap(exited_);
    }
    // These threads have already left their loop; joining them after the unlock keeps other
    // posters from waiting.
    for (auto& thread : ended) {
        thread.join();
    }
}

void TaskPool::post(Lane& lane, std::function<void()> task) {
    {
        const std::lock_guard lock(lane.mutex_);
        lane.tasks_.push_back(std::move(task));
        if (lane.running_) {
            return;
        }
        // Set under the lock, so posts that arrive before drain starts only queue: three quick
        // posts give one drain running three tasks.
        lane.running_ = true;
    }
    post([this, &lane] { drain(lane); });
}

void TaskPool::drain(Lane& lane) {
    for (;;) {
        std::function<void()> task;
        {
            const std::lock_guard lock(lane.mutex_);
            // The check and the clearing of running_ share one lock; a task posted between them
            // would otherwise stay queued with no drain to run it.
            if (lane.tasks_.empty()) {
                lane.running_ = false;
                return;
            }
            task = std::move(lane.tasks_.front());
            lane.tasks_.pop_front();
        }
        task();
    }
}

void TaskPool::run(std::list<std::thread>::iterator self, std::function<void()> task) {
    task();
    // Frees what the task captured before the thread waits idle.
    task = nullptr;
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait_for(lock, idle_life_, [this] { return !handed_.empty() || stopping_; });
        if (handed_.empty()) {
            --idle_;
            break;
        }
        // The poster counted this thread as busy when it handed the task over.
        task = std::move(handed_.front());
        handed_.pop_front();
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
    }
    // A thread cannot join itself, so it leaves its handle to others.
    exited_.push_back(std::move(*self));
    threads_.erase(self);
    if (threads_.empty()) {
        ended_.notify_all();
    }
}

void TaskPool::join() {
    std::vector<std::thread> ended;
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        // Waits for the list to empty instead of joining its entries, as running tasks may still
        // post and add threads.
        ended_.wait(lock, [this] { return threads_.empty(); });
        ended.swap(exited_);
    }
    for (auto& thread : ended) {
        thread.join();
    }
}

std::size_t TaskPool::thread_count() const {
    const std::lock_guard lock(mutex_);
    return threads_.size();
}

std::size_t TaskPool::idle_count() const {
    const std::lock_guard lock(mutex_);
    return idle_;
}

} // namespace brinvex_configurator::platform
