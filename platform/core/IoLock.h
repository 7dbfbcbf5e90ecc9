#pragma once
// The io lock: a single count and no owner. One thread takes it and any thread may give it back, which a
// file operation needs: the user-interface thread takes it, the file thread releases it. A second request
// waits, also in the thread that took it.
#include <atomic>
#include <cstdint>

#include "platform/core/DosTypes.h"
#include "platform/core/SemaphoreWaiters.h"

class IoLock {
public:
    IoLock() = default;
    IoLock(const IoLock&) = delete;
    IoLock& operator=(const IoLock&) = delete;

    APIRET request(std::int32_t timeoutMs);
    // ERROR_ALREADY_POSTED when it was free: the count never goes above one.
    APIRET release();
    bool isBusy() const { return taken_.load() || waiters_.any(); }

private:
    bool tryTake();

    std::atomic<bool> taken_{false};
    SemaphoreWaiters waiters_;
};
