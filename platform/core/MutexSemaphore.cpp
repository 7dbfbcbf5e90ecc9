#include "platform/core/MutexSemaphore.h"

#include <limits>

#include "platform/core/UiThread.h"

MutexSemaphore::MutexSemaphore(bool owned) {
    if (owned) {
        owner_.store(std::this_thread::get_id());
        depth_ = 1;
    }
}

bool MutexSemaphore::tryTake(std::thread::id me) {
    std::thread::id none{};
    return owner_.compare_exchange_strong(none, me);
}

APIRET MutexSemaphore::request(std::int32_t timeoutMs) {
    const std::thread::id me = std::this_thread::get_id();
    // Only this thread stores its own id, so a relaxed look tells whether it is the owner.
    if (owner_.load(std::memory_order_relaxed) == me) {
        if (depth_ == std::numeric_limits<std::uint32_t>::max()) return ERROR_TOO_MANY_SEM_REQUESTS;
        ++depth_;
        return NO_ERROR;
    }
    if (!tryTake(me)) {
        if (timeoutMs == SEM_IMMEDIATE_RETURN) return ERROR_TIMEOUT;
        if (!waiters_.wait([this, me] { return tryTake(me); }, timeoutMs)) return ERROR_TIMEOUT;
    }
    depth_ = 1;
    return NO_ERROR;
}

APIRET MutexSemaphore::release() {
    if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) return ERROR_NOT_OWNER;
    if (--depth_ > 0) return NO_ERROR;
    owner_.store(std::thread::id{});
    waiters_.wake();
    return NO_ERROR;
}

bool MutexSemaphore::isHeldByCurrentThread() const {
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

bool MutexSemaphore::isBusy() const { return owner_.load() != std::thread::id{} || waiters_.any(); }

bool MutexSemaphore::giveWayToUserInterface() {
    const std::thread::id me = std::this_thread::get_id();
    if (owner_.load(std::memory_order_relaxed) != me || isUserInterfaceThread()) return false;
    if (!waiters_.userInterfaceWaits()) return false;
    const std::uint32_t levels = depth_;
    depth_ = 0;
    owner_.store(std::thread::id{});
    waiters_.wake();
    // Taken back only once the user-interface thread waits no more: a try of this thread could
    // otherwise win the semaphore again before the woken user-interface thread tries.
    waiters_.wait([this, me] { return !waiters_.userInterfaceWaits() && tryTake(me); }, SEM_INDEFINITE_WAIT);
    depth_ = levels;
    return true;
}
