#include "platform/core/UiThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/TestSwitch.h"

namespace {

struct Request {
    std::function<void()> fn;
    std::exception_ptr error;
    bool done = false;
};

struct PutOff {
    const void* owner;
    std::function<void()> fn;
};

struct UiState {
    std::mutex mutex;
    // The user-interface thread's wait: a request came, or what it waits for may have happened.
    std::condition_variable wake;
    // Requesting threads: a request has run.
    std::condition_variable done;
    std::deque<Request*> queue;
    std::function<void()> waker;
    std::atomic<std::thread::id> uiThread{};
    // User-interface thread only: how deep it is in requests of other threads, and what waits for it to
    // serve none.
    int servingDepth = 0;
    std::vector<PutOff> putOff;
    bool putOffPosted = false;
};

// Never destroyed: detached threads may still make requests while the process ends.
UiState& state() {
    static UiState* s = new UiState;
    return *s;
}

// Runs what was put off while requests were served, one at a time from the front, so that one of them
// may cancel others (its owner goes) and what is put off meanwhile keeps its place after them.
void runPutOff(UiState& s) {
    s.putOffPosted = false;
    while (s.servingDepth == 0 && !s.putOff.empty()) {
        std::function<void()> fn = std::move(s.putOff.front().fn);
        s.putOff.erase(s.putOff.begin());
        fn();
    }
}

// Called when the outermost request has ended: the put-off work runs from the event loop, outside
// whatever wait of the user-interface thread served the request.
void schedulePutOff(UiState& s, const std::function<void()>& waker) {
    if (s.putOff.empty() || s.putOffPosted) return;
    if (!waker) {
        runPutOff(s);
        return;
    }
    s.putOffPosted = true;
    waker();
}

// Runs the oldest queued request with the queue unlocked; lock is held on entry and on return.
void runFirst(UiState& s, std::unique_lock<std::mutex>& lock) {
    Request* r = s.queue.front();
    s.queue.pop_front();
    lock.unlock();
    std::exception_ptr error;
    ++s.servingDepth;
    try {
        r->fn();
    } catch (...) {
        error = std::current_exception();
    }
    --s.servingDepth;
    lock.lock();
    r->error = error;
    r->done = true;
    s.done.notify_all();
    if (s.servingDepth == 0 && !s.putOff.empty() && !s.putOffPosted) {
        const std::function<void()> waker = s.waker;
        lock.unlock();
        schedulePutOff(s, waker);
        lock.lock();
    }
}

bool onUiThread(const UiState& s) { return s.uiThread.load() == std::this_thread::get_id(); }

}  // namespace

void markUserInterfaceThread() {
    UiState& s = state();
    std::lock_guard lock(s.mutex);
    s.uiThread.store(std::this_thread::get_id());
}

void unmarkUserInterfaceThread() {
    UiState& s = state();
    if (!onUiThread(s)) return;
    std::unique_lock lock(s.mutex);
    while (!s.queue.empty()) runFirst(s, lock);
    s.putOff.clear();
    s.uiThread.store(std::thread::id{});
}

bool isUserInterfaceThread() { return onUiThread(state()); }

void runOnUserInterfaceThread(std::function<void()> fn) {
    if (!fn) return;
    UiState& s = state();
    const std::thread::id ui = s.uiThread.load();
    if (ui == std::thread::id{} || ui == std::this_thread::get_id()) {
        fn();
        return;
    }
    Request request;
    request.fn = std::move(fn);
    std::function<void()> waker;
    bool queued = false;
    {
        std::lock_guard lock(s.mutex);
        // The mark is read again under the lock: unmarking empties the queue under it for the last time.
        if (s.uiThread.load() != std::thread::id{}) {
            s.queue.push_back(&request);
            queued = true;
            waker = s.waker;
            s.wake.notify_all();
        }
    }
    if (!queued) {
        request.fn();
        return;
    }
    if (waker) waker();
    std::unique_lock lock(s.mutex);
    s.done.wait(lock, [&] { return request.done; });
    if (request.error) std::rethrow_exception(request.error);
}

void setUserInterfaceWaker(std::function<void()> wake) {
    UiState& s = state();
    std::lock_guard lock(s.mutex);
    s.waker = std::move(wake);
}

void serveUserInterfaceRequests() {
    UiState& s = state();
    if (!onUiThread(s)) return;
    {
        std::unique_lock lock(s.mutex);
        while (!s.queue.empty()) runFirst(s, lock);
    }
    runPutOff(s);
}

bool waitServingRequests(const std::function<bool()>& ready,
                         std::optional<std::chrono::steady_clock::time_point> deadline) {
    UiState& s = state();
    const bool serve = onUiThread(s);
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (serve && !s.queue.empty()) {
            runFirst(s, lock);
            continue;
        }
        // Tested with the lock held up to the wait, so that a wake-up given after a failed test cannot be
        // missed: wakeUserInterfaceWait needs the lock to notify.
        if (ready()) return true;
        if (!deadline) {
            s.wake.wait(lock);
        } else if (s.wake.wait_until(lock, *deadline) == std::cv_status::timeout) {
            return ready();
        }
    }
}

void wakeUserInterfaceWait() {
    UiState& s = state();
    std::lock_guard lock(s.mutex);
    s.wake.notify_all();
}

bool isServingRequest() {
    const UiState& s = state();
    return onUiThread(s) && s.servingDepth > 0;
}

void runWhenNoRequestServed(const void* owner, std::function<void()> fn) {
    if (!fn) return;
    UiState& s = state();
    if (!isServingRequest()) {
        fn();
        return;
    }
    s.putOff.push_back({owner, std::move(fn)});
}

void cancelWhenNoRequestServed(const void* owner) {
    UiState& s = state();
    if (!onUiThread(s)) return;
    std::erase_if(s.putOff, [owner](const PutOff& p) { return p.owner == owner; });
}

void mustNotWaitInUserInterface(const char* what) {
#ifdef NDEBUG
    if (!testBuild()) return;
#endif
    if (!isUserInterfaceThread()) return;
    std::fprintf(stderr, "The user-interface thread would wait for %s without a bound\n", what);
    std::abort();
}
