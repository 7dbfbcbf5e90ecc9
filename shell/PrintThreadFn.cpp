/*
 * Runs print operations on threads of their own and counts them per window under countMutex.
 * startPrintThread counts a thread in before starting it. run() counts it out when the operation
 * ends, by return or by exception. waitForPrintThreads keeps serving user-interface requests until
 * runningPrintThreads is zero, and each countOut wakes it to check again.
 */
#include "shell/PrintThreadFn.h"

#include <map>
#include <mutex>
#include <optional>

#include "platform/core/IException.h"
#include "platform/core/IThread.h"
#include "platform/core/UiThread.h"

namespace {

std::mutex countMutex;
// Windows with print threads, and how many each has.
std::map<const MainWindow*, int> runningCounts;

void countIn(const MainWindow* window) {
    const std::lock_guard lock(countMutex);
    ++runningCounts[window];
}

void countOut(const MainWindow* window) {
    {
        const std::lock_guard lock(countMutex);
        const auto it = runningCounts.find(window);
        // An entry is erased when it drops to zero, so runningCounts only holds windows that have
        // threads. A count-out for a window not in the map changes nothing.
        if (it != runningCounts.end() && --it->second <= 0) runningCounts.erase(it);
    }
    // Called after the lock is released; it wakes waitForPrintThreads so that it looks at the
    // count again.
    wakeUserInterfaceWait();
}

}  // namespace

PrintThreadFn::PrintThreadFn(MainWindow* target, Operation operation, PrinterSetup* argument,
                             const WorkItem& work)
    : target(target),
      operation(operation),
      argument(argument),
      work_(std::make_unique<WorkInFlight>(target, work.kind, work.target)) {}

PrintThreadFn::~PrintThreadFn() = default;

void PrintThreadFn::run() {
    // The destructor runs however the operation ends. The thread stops owning the work before
    // work_ is destroyed, and the count goes out last, so a waiter sees zero only after the work
    // is gone.
    struct Done {
        PrintThreadFn* fn;
        ~Done() {
            takeAsThisThreads(nullptr);
            fn->work_.reset();
            countOut(fn->target);
        }
    } done{this};
    takeAsThisThreads(work_.get());
    (target->*operation)(argument);
}

void startPrintThread(MainWindow* window, PrintThreadFn::Operation operation, PrinterSetup* setup,
                      const WorkItem& work) {
    // Counted in before the thread exists, so a wait that starts at once already sees it.
    auto* fn = new PrintThreadFn(window, operation, setup, work);
    countIn(window);
    try {
        // If starting throws, the reference from new and the count are both given back before the
        // exception goes on.
        IThread().start(fn);
    } catch (const IException&) {
        fn->removeReference();
        countOut(window);
        throw;
    }
    // The running thread keeps its own reference; the object goes when the thread is done with it.
    fn->removeReference();
}

int runningPrintThreads(const MainWindow* window) {
    const std::lock_guard lock(countMutex);
    const auto it = runningCounts.find(window);
    return it == runningCounts.end() ? 0 : it->second;
}

void waitForPrintThreads(const MainWindow* window) {
    waitServingRequests([window] { return runningPrintThreads(window) == 0; }, std::nullopt);
}
