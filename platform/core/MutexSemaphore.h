#pragma once
// A mutex semaphore: owned by the thread that took it, nesting for that thread, released one level at a
// time and only by its owner. Taking and giving back a free one costs one atomic operation each.
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/core/DosTypes.h"
#include "platform/core/SemaphoreWaiters.h"

class MutexSemaphore {
public:
    explicit MutexSemaphore(bool owned);
    MutexSemaphore(const MutexSemaphore&) = delete;
    MutexSemaphore& operator=(const MutexSemaphore&) = delete;

    APIRET request(std::int32_t timeoutMs);
    APIRET release();
    bool isHeldByCurrentThread() const;
    // Held by any thread, or waited for.
    bool isBusy() const;
    // Whether the user-interface thread waits for this semaphore now.
    bool userInterfaceWaits() const { return waiters_.userInterfaceWaits(); }
    // For a holder other than the user-interface thread, when the user-interface thread waits for the
    // semaphore: gives it up, every level at once, waits until the user-interface thread has had it or
    // waits no more, and takes it back with the levels it held. Tells whether it gave way.
    bool giveWayToUserInterface();

private:
    bool tryTake(std::thread::id me);

    std::atomic<std::thread::id> owner_{};
    // Touched by the owner only.
    std::uint32_t depth_ = 0;
    SemaphoreWaiters waiters_;
};
