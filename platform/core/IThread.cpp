#include "platform/core/IThread.h"

#include <cerrno>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/IException.h"
#include "platform/core/IThreadFn.h"

namespace {
thread_local IThread::Which failingStart;
thread_local IThread::Which delayedStart;
thread_local std::function<void()> nextFirst;

// Whether `which` is set and picks fn; a pick is spent.
bool picks(IThread::Which& which, const IThreadFn& fn) {
    if (!which || !which(fn)) return false;
    which = nullptr;
    return true;
}
}  // namespace

void IThread::failNextStart(Which which) { failingStart = std::move(which); }

void IThread::beforeNextRun(Which which, std::function<void()> first) {
    delayedStart = std::move(which);
    nextFirst = std::move(first);
}

void IThread::start(IThreadFn* fn) {
    if (!fn) throw IException("No thread function given.", "IThread");
    fn->addReference();
    // Spent by the start it is for whether or not a thread comes of it.
    std::function<void()> first = picks(delayedStart, *fn) ? std::exchange(nextFirst, {}) : nullptr;
    try {
        if (picks(failingStart, *fn)) throw std::system_error(EAGAIN, std::generic_category());
        std::thread([fn, first = std::move(first)] {
            if (first) first();
            fn->run();
            fn->removeReference();
        }).detach();
    } catch (const std::system_error& e) {
        fn->removeReference();
        throw IException(IString("The thread cannot be started: ") + e.what(), "IThread");
    } catch (const std::bad_alloc&) {
        // The new thread's state could not be allocated: as unable to start, for the caller.
        fn->removeReference();
        throw IException("The thread cannot be started: out of memory.", "IThread");
    }
}
