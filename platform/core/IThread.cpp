#include "platform/core/IThread.h"

#include <cerrno>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/IException.h"
#include "platform/core/IThreadFn.h"

namespace {
thread_local bool nextStartFails = false;
thread_local std::function<void()> nextFirst;
}  // namespace

void IThread::failNextStart() { nextStartFails = true; }

void IThread::beforeNextRun(std::function<void()> first) { nextFirst = std::move(first); }

void IThread::start(IThreadFn* fn) {
    if (!fn) throw IException("No thread function given.", "IThread");
    fn->addReference();
    // Spent by this start whether or not a thread comes of it.
    std::function<void()> first = std::exchange(nextFirst, {});
    try {
        if (std::exchange(nextStartFails, false)) throw std::system_error(EAGAIN, std::generic_category());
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
