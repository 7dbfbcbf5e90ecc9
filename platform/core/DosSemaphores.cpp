#include "platform/core/DosSemaphores.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/IoLock.h"
#include "platform/core/MutexSemaphore.h"
#include "platform/core/SemaphoreWaiters.h"
#include "platform/core/UiThread.h"

namespace {

struct Entry {
    IString name;
    // Exactly one of the two is set. Callers keep a copy while they use it, so that closing a handle
    // cannot pull the object from under a request.
    std::shared_ptr<MutexSemaphore> mutex;
    std::shared_ptr<IoLock> io;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::uint32_t, Entry> open;
    std::uint32_t lastHandle = 0;
};

// Never destroyed: detached threads may still use their semaphores while the process ends.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

APIRET add(Entry entry, std::uint32_t* handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!entry.name.isEmpty()) {
        for (const auto& [h, e] : r.open) {
            if (e.name == entry.name) return ERROR_DUPLICATE_NAME;
        }
    }
    // Handles are not reused soon, so that a stale handle meets ERROR_INVALID_HANDLE, not another lock.
    do {
        ++r.lastHandle;
    } while (r.lastHandle == 0 || r.open.contains(r.lastHandle));
    *handle = r.lastHandle;
    r.open.emplace(r.lastHandle, std::move(entry));
    return NO_ERROR;
}

std::shared_ptr<MutexSemaphore> findMutex(HMTX hmtx) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.open.find(hmtx);
    return it == r.open.end() ? nullptr : it->second.mutex;
}

std::shared_ptr<IoLock> findIoLock(HIOLOCK lock) {
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    auto it = r.open.find(static_cast<std::uint32_t>(lock));
    return it == r.open.end() ? nullptr : it->second.io;
}

template <typename Lock>
APIRET close(std::uint32_t handle, std::shared_ptr<Lock> Entry::*member) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.open.find(handle);
    if (it == r.open.end() || !(it->second.*member)) return ERROR_INVALID_HANDLE;
    if ((it->second.*member)->isBusy()) return ERROR_SEM_BUSY;
    r.open.erase(it);
    return NO_ERROR;
}

template <typename Lock>
IString nameOf(std::uint32_t handle, std::shared_ptr<Lock> Entry::*member) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.open.find(handle);
    return it == r.open.end() || !(it->second.*member) ? IString() : it->second.name;
}

}  // namespace

APIRET DosCreateMutexSem(const IString& name, HMTX* hmtx, std::uint32_t /*attributes*/, bool initiallyOwned) {
    if (!hmtx) return ERROR_INVALID_PARAMETER;
    return add(Entry{name, std::make_shared<MutexSemaphore>(initiallyOwned), nullptr}, hmtx);
}

APIRET DosRequestMutexSem(HMTX hmtx, std::int32_t timeoutMs) {
    auto sem = findMutex(hmtx);
    return sem ? sem->request(timeoutMs) : ERROR_INVALID_HANDLE;
}

APIRET DosReleaseMutexSem(HMTX hmtx) {
    auto sem = findMutex(hmtx);
    return sem ? sem->release() : ERROR_INVALID_HANDLE;
}

APIRET DosCloseMutexSem(HMTX hmtx) { return close(hmtx, &Entry::mutex); }

bool currentThreadHolds(HMTX hmtx) {
    auto sem = findMutex(hmtx);
    return sem && sem->isHeldByCurrentThread();
}

bool userInterfaceWaitsFor(HMTX hmtx) {
    if (!SemaphoreWaiters::userInterfaceWaitsAnywhere()) return false;
    auto sem = findMutex(hmtx);
    return sem && sem->userInterfaceWaits();
}

bool giveWayToUserInterface(HMTX hmtx) {
    auto sem = findMutex(hmtx);
    return sem && sem->giveWayToUserInterface();
}

APIRET DosCreateIoLock(const IString& name, HIOLOCK* lock) {
    if (!lock) return ERROR_INVALID_PARAMETER;
    std::uint32_t handle = 0;
    const APIRET rc = add(Entry{name, nullptr, std::make_shared<IoLock>()}, &handle);
    if (rc == NO_ERROR) *lock = static_cast<HIOLOCK>(handle);
    return rc;
}

APIRET DosRequestIoLock(HIOLOCK lock, std::int32_t timeoutMs) {
    // The io lock is held for as long as a file takes, and the window's thread asks for it for a moment
    // at most: a longer wait is a window that stops answering. Also when the lock happens to be free.
    if (timeoutMs == SEM_INDEFINITE_WAIT || timeoutMs > kLongestIoLockWaitInUserInterfaceMs)
        mustNotWaitInUserInterface("the io lock");
    auto io = findIoLock(lock);
    return io ? io->request(timeoutMs) : ERROR_INVALID_HANDLE;
}

APIRET DosReleaseIoLock(HIOLOCK lock) {
    auto io = findIoLock(lock);
    return io ? io->release() : ERROR_INVALID_HANDLE;
}

APIRET DosCloseIoLock(HIOLOCK lock) { return close(static_cast<std::uint32_t>(lock), &Entry::io); }

IString semaphoreName(HMTX hmtx) { return nameOf(hmtx, &Entry::mutex); }
IString semaphoreName(HIOLOCK lock) { return nameOf(static_cast<std::uint32_t>(lock), &Entry::io); }
