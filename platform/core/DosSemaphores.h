#pragma once
// Named semaphores of the process: mutex semaphores (owned, nesting) and the io lock (one count, no owner).
// Names share one space: a second semaphore of a name already open in the process is refused with
// ERROR_DUPLICATE_NAME. An empty name makes a private semaphore. Waits in the user-interface thread keep
// running the requests of other threads (UiThread.h).
#include <cstdint>

#include "platform/core/DosTypes.h"
#include "platform/core/IString.h"

// attributes are accepted and ignored: every semaphore is private to the process.
APIRET DosCreateMutexSem(const IString& name, HMTX* hmtx, std::uint32_t attributes, bool initiallyOwned);
// Nests for the holder. Any other thread waits up to timeoutMs (SEM_INDEFINITE_WAIT, or
// SEM_IMMEDIATE_RETURN: ERROR_TIMEOUT at once when another thread holds it).
APIRET DosRequestMutexSem(HMTX hmtx, std::int32_t timeoutMs);
// Gives back one level; ERROR_NOT_OWNER, and nothing changes, in a thread that does not hold it.
APIRET DosReleaseMutexSem(HMTX hmtx);
// ERROR_SEM_BUSY, and the semaphore stays open, while a thread holds it or waits for it.
APIRET DosCloseMutexSem(HMTX hmtx);
// Whether the calling thread holds the semaphore, so that it can put off what must not wait while it does.
bool currentThreadHolds(HMTX hmtx);

// Long work under a mutex semaphore, outside the user-interface thread, asks this between two small
// steps, so that the user-interface thread never waits long for the semaphore: true when that thread
// waits for it now. Cheap while the user-interface thread waits for no semaphore at all.
bool userInterfaceWaitsFor(HMTX hmtx);
// Called where the caller may let the user-interface thread in (it holds the semaphore, every level it
// holds at a point where what it guards is whole): when the user-interface thread waits for the
// semaphore, it gets it, and the caller gets it back, with the levels it held, once that thread has
// had it or waits no more. Whatever the semaphore guards may have changed then. True when it gave way.
bool giveWayToUserInterface(HMTX hmtx);

APIRET DosCreateIoLock(const IString& name, HIOLOCK* lock);
// The longest the user-interface thread may wait for the io lock; a longer timeout there ends a build for
// the tests or for debugging (mustNotWaitInUserInterface).
inline constexpr std::int32_t kLongestIoLockWaitInUserInterfaceMs = 100;
// No nesting: a second request waits until some thread releases the lock, whoever took it.
APIRET DosRequestIoLock(HIOLOCK lock, std::int32_t timeoutMs);
// Any thread may release it; ERROR_ALREADY_POSTED, and nothing changes, when it is free.
APIRET DosReleaseIoLock(HIOLOCK lock);
// ERROR_SEM_BUSY, and the lock stays open, while it is taken or waited for.
APIRET DosCloseIoLock(HIOLOCK lock);

// The name an open semaphore was created with; empty for a private one or an unknown handle.
IString semaphoreName(HMTX hmtx);
IString semaphoreName(HIOLOCK lock);
