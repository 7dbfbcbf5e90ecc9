#include "platform/core/SemaphoreWaiters.h"

#include <chrono>
#include <optional>

#include "platform/core/UiThread.h"

std::atomic<int> SemaphoreWaiters::uiWaitsAnywhere_{0};

bool SemaphoreWaiters::wait(const std::function<bool()>& tryTake, std::int32_t timeoutMs) {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (timeoutMs >= 0) deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);

    if (isUserInterfaceThread()) {
        uiWaits_.fetch_add(1);
        uiWaitsAnywhere_.fetch_add(1);
        const bool taken = waitServingRequests(tryTake, deadline);
        uiWaitsAnywhere_.fetch_sub(1);
        uiWaits_.fetch_sub(1);
        // A holder that gave way waits until the user-interface thread no longer waits (MutexSemaphore).
        if (threads_.load() > 0) {
            std::lock_guard lock(mutex_);
            freed_.notify_all();
        }
        return taken;
    }

    std::unique_lock lock(mutex_);
    threads_.fetch_add(1);
    bool taken = false;
    for (;;) {
        if (tryTake()) {
            taken = true;
            break;
        }
        if (!deadline) {
            freed_.wait(lock);
        } else if (freed_.wait_until(lock, *deadline) == std::cv_status::timeout) {
            taken = tryTake();
            break;
        }
    }
    threads_.fetch_sub(1);
    return taken;
}

void SemaphoreWaiters::wake() {
    if (threads_.load() > 0) {
        // Taking the mutex orders this after a waiter's failed try: it is in its wait by now.
        std::lock_guard lock(mutex_);
        freed_.notify_all();
    }
    if (uiWaits_.load() > 0) wakeUserInterfaceWait();
}
