#include "platform/gui/UiWakeup.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace {

struct Task {
    const void* owner;
    std::function<void()> fn;
};

struct Wakeup {
    std::mutex mutex;
    std::deque<Task> tasks;
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;  // user-interface thread only
};

Wakeup& state() {
    static Wakeup* w = new Wakeup;  // never destroyed: threads may post while the process ends
    return *w;
}

// With the mutex held.
void wake(const Wakeup& w) {
    const std::uint64_t one = 1;
    // Only a full counter (2^64 - 2 wake-ups unread) fails, and then a wake-up is pending anyway.
    [[maybe_unused]] const ssize_t written = ::write(w.fd, &one, sizeof one);
}

void runTasks() {
    Wakeup& w = state();
    // The counter is read before the queue is taken, so that a task queued meanwhile wakes us again.
    std::uint64_t count = 0;
    while (::read(w.fd, &count, sizeof count) > 0) {
    }
    for (;;) {
        Task task;
        {
            std::lock_guard lock(w.mutex);
            if (w.tasks.empty()) return;
            task = std::move(w.tasks.front());
            w.tasks.pop_front();
            // A task may not come back for long: one that serves another thread's request may show a
            // message, whose modal loop runs until the user answers. The tasks already queued behind it
            // (a paint thread's pixels to show, another thread's request) must not wait for that answer,
            // and the wake-up that brought them has been read: the counter is raised again, so that such
            // a loop runs them. When the task comes back at once, this loop runs them, and the wake-up
            // finds the queue empty.
            if (!w.tasks.empty()) wake(w);
        }
        task.fn();
    }
}

}  // namespace

void startUiWakeup() {
    Wakeup& w = state();
    if (w.notifier) return;
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) return;
    {
        std::lock_guard lock(w.mutex);
        w.fd = fd;
    }
    w.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(w.notifier.get(), &QSocketNotifier::activated, [] { runTasks(); });
}

void stopUiWakeup() {
    Wakeup& w = state();
    if (!w.notifier) return;
    runTasks();
    w.notifier.reset();
    std::lock_guard lock(w.mutex);
    ::close(w.fd);
    w.fd = -1;
    w.tasks.clear();
}

bool postToUserInterface(const void* owner, std::function<void()> fn) {
    Wakeup& w = state();
    std::lock_guard lock(w.mutex);
    if (w.fd < 0) return false;
    w.tasks.push_back({owner, std::move(fn)});
    wake(w);
    return true;
}

void cancelPostedToUserInterface(const void* owner) {
    Wakeup& w = state();
    std::lock_guard lock(w.mutex);
    std::erase_if(w.tasks, [owner](const Task& t) { return t.owner == owner; });
}
