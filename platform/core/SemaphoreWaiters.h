#pragma once
// The slow path shared by the semaphores: threads that found a lock taken wait here until its holder gives
// it back. The user-interface thread waits through waitServingRequests instead, so that it keeps running
// the requests of other threads (one of them may be the holder) while it waits.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class SemaphoreWaiters {
public:
    // Waits until tryTake() succeeds, at most timeoutMs milliseconds (negative: no limit); tells whether it
    // did. tryTake must not block.
    bool wait(const std::function<bool()>& tryTake, std::int32_t timeoutMs);
    // Called by the releaser after it has made the lock free, so that a waiter tries again.
    void wake();
    bool any() const { return threads_.load() > 0 || uiWaits_.load() > 0; }
    // Whether the user-interface thread waits here now.
    bool userInterfaceWaits() const { return uiWaits_.load() > 0; }
    // Whether the user-interface thread waits for any semaphore: one look at one counter, so that long
    // work can ask between two small steps without going to a particular semaphore.
    static bool userInterfaceWaitsAnywhere() { return uiWaitsAnywhere_.load(std::memory_order_relaxed) > 0; }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    // Counted before the waiter's last try and read by wake() after the lock was made free (both
    // sequentially consistent): either the try sees the lock free or wake() sees the waiter.
    std::atomic<int> threads_{0};
    // The user-interface thread's waits; more than one when a request it runs while waiting waits too.
    std::atomic<int> uiWaits_{0};
    static std::atomic<int> uiWaitsAnywhere_;
};
