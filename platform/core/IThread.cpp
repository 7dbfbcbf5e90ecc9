#include "platform/core/IThread.h"

#include <system_error>
#include <thread>

#include "platform/core/IException.h"
#include "platform/core/IThreadFn.h"

void IThread::start(IThreadFn* fn) {
    if (!fn) throw IException("No thread function given.", "IThread");
    fn->addReference();
    try {
        std::thread([fn] {
            fn->run();
            fn->removeReference();
        }).detach();
    } catch (const std::system_error& e) {
        fn->removeReference();
        throw IException(IString("The thread cannot be started: ") + e.what(), "IThread");
    }
}
