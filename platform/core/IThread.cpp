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
}  // namespace

void IThread::failNextStart() { nextStartFails = true; }

void IThread::start(IThreadFn* fn) {
    if (!fn) throw IException("No thread function given.", "IThread");
    fn->addReference();
    try {
        if (std::exchange(nextStartFails, false)) throw std::system_error(EAGAIN, std::generic_category());
        std::thread([fn] {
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
