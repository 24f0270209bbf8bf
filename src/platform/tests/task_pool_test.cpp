/*
 * Exercises the task pool through posting with and without a lane, joining, and its counts of all
 * threads and idle ones. Tasks are parked at a gate, so the test decides how many are busy at
 * once; results come back through promises, atomics and a vector under a mutex. A closed gate has
 * to be opened before the pool is joined, because its tasks cannot finish earlier.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "common/testing/eventually.hpp"
#include "src/platform/task_pool.hpp"

namespace brinvex_configurator::platform {
namespace {

using namespace std::chrono_literals;

// A gate that tasks wait at until the test opens it.
class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        // The predicate lets a task that arrives after open() pass at once, and sends a spurious
        // wakeup back to waiting.
        opened_cv_.wait(lock, [this] { return open_; });
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        opened_cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_cv_;
    bool open_ = false;
};

TEST(TaskPool, NoTaskWaitsForAThreadWhateverTheOthersWaitFor) {
    TaskPool pool;
    Gate gate;
    // More blocked tasks than any fixed pool of this machine's size would hold.
    const unsigned blocked = std::max(2U, std::thread::hardware_concurrency()) + 4;
    // hardware_concurrency() may return 0; the floor of 2 then still gives 6 tasks, while 8
    // hardware threads give 12.
    for (unsigned i = 0; i < blocked; ++i) {
        pool.post([&gate] { gate.wait(); });
    }
    std::promise<void> ran;
    pool.post([&ran] { ran.set_value(); });
    // The time limit turns a stuck task into a failure, and EXPECT rather than ASSERT lets the
    // test go on to open the gate.
    EXPECT_EQ(ran.get_future().wait_for(30s), std::future_status::ready);
    gate.open();
    pool.join();
    EXPECT_EQ(pool.thread_count(), 0U);
}

TEST(TaskPool, ALaneRunsItsTasksOneAtATimeInOrder) {
    TaskPool pool;
    TaskPool::Lane lane;
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    for (int i = 0; i < 100; ++i) {
        // `i` is copied because the loop moves on before the task may run.
        pool.post(lane, [&, i] {
            most = std::max(most.load(), ++running);
            {
                const std::lock_guard lock(mutex);
                order.push_back(i);
            }
            --running;
        });
    }
    pool.join();
    EXPECT_EQ(most, 1);
    // Stops here on a short vector, which the loop below would read past.
    ASSERT_EQ(order.size(), 100U);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(TaskPool, ABlockedLaneHoldsOneThreadAndNeverTheOthers) {
    TaskPool pool;
    TaskPool::Lane lane;
    Gate gate;
    std::atomic<int> queued_ran{0};
    pool.post(lane, [&gate] { gate.wait(); });
    for (int i = 0; i < 50; ++i) {
        pool.post(lane, [&queued_ran] { ++queued_ran; });
    }
    std::promise<void> free_task;
    pool.post([&free_task] { free_task.set_value(); });
    EXPECT_EQ(free_task.get_future().wait_for(30s), std::future_status::ready);
    // The gate is still closed, so the lane's first task keeps the 50 behind it from starting.
    EXPECT_EQ(queued_ran, 0);
    EXPECT_LE(pool.thread_count(), 2U);
    gate.open();
    pool.join();
    EXPECT_EQ(queued_ran, 50);
}

TEST(TaskPool, IdleThreadsAreReusedAndEndAfterAWhile) {
    TaskPool pool(std::chrono::milliseconds(2000));
    auto hold_three = [&pool] {
        // Shared ownership keeps the gate and the counter alive for tasks still waiting after this
        // lambda has returned.
        auto gate = std::make_shared<Gate>();
        auto started = std::make_shared<std::atomic<int>>(0);
        for (int i = 0; i < 3; ++i) {
            pool.post([gate, started] {
                ++*started;
                gate->wait();
            });
        }
        EXPECT_TRUE(eventually([&] { return *started == 3; }));
        return gate;
    };
    hold_three()->open();
    // Once the three have gone back to waiting for work, three more tasks take them.
    ASSERT_TRUE(eventually([&] { return pool.idle_count() == 3; }));
    const auto gate = hold_three();
    // Three tasks blocked at the same time need three threads, so a count of exactly 3 means none
    // was added.
    EXPECT_EQ(pool.thread_count(), 3U);
    gate->open();
    // Idle for longer than their life, the threads end.
    EXPECT_TRUE(eventually([&] { return pool.thread_count() == 0; }));
}

} // namespace
} // namespace brinvex_configurator::platform
