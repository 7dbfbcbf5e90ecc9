/*
 * Keeps the ownerless io lock as one atomic flag: a compare-exchange takes it, an exchange frees
 * it and wakes the waiters, which then retry the take.
 */
#include "platform/core/IoLock.h"

bool IoLock::tryTake() {
    bool free = false;
    return taken_.compare_exchange_strong(free, true);
}

APIRET IoLock::request(std::int32_t timeoutMs) {
    if (tryTake()) return NO_ERROR;
    if (timeoutMs == SEM_IMMEDIATE_RETURN) return ERROR_TIMEOUT;
    return waiters_.wait([this] { return tryTake(); }, timeoutMs) ? NO_ERROR : ERROR_TIMEOUT;
}

APIRET IoLock::release() {
    if (!taken_.exchange(false)) return ERROR_ALREADY_POSTED;
    waiters_.wake();
    return NO_ERROR;
}
