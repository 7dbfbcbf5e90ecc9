/*
 * Keeps one process-wide registry of running work, each piece an Entry that its WorkInFlight and
 * the registry's list share. The constructor adds the entry and the destructor removes it. The
 * user-interface thread lists entries per window and sets their atomic flag, which work threads
 * read without the mutex. A per-window set makes later work start abandoned until
 * keepNewWorkInFlight clears it, and a thread-local pointer lets a thread reach the work it has
 * taken.
 */
#include "shell/WorkInFlight.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

#include "platform/gui/UiWaits.h"

struct WorkInFlight::Entry {
    // Set once in the constructor before the entry is published, then only read.
    const MainWindow* window;
    WorkKind kind;      // under the registry's mutex
    IString target;     // under the registry's mutex
    // Atomic so that a work thread can read it without taking the mutex.
    std::atomic<bool> abandoned{false};
};

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<WorkInFlight::Entry>> entries;
    // Windows whose new work starts abandoned.
    std::set<const MainWindow*> abandoning;
};

// Never destroyed: a thread that was abandoned may count itself out while the process ends.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

WorkInFlight::WorkInFlight(const MainWindow* window, WorkKind kind, const IString& target)
    : entry_(std::make_shared<Entry>()) {
    entry_->window = window;
    entry_->kind = kind;
    entry_->target = target;
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    // Under the mutex, so that abandonWorkInFlight either finds this entry or has marked the window.
    entry_->abandoned = kind != WorkKind::save && r.abandoning.contains(window);
    r.entries.push_back(entry_);
}

WorkInFlight::~WorkInFlight() {
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        // Removes by pointer identity, so only this piece's entry goes and the others keep their
        // start order.
        std::erase(r.entries, entry_);
    }
    checkWaitsSoon();
}

void WorkInFlight::setTarget(WorkKind kind, const IString& target) {
    const std::lock_guard lock(registry().mutex);
    entry_->kind = kind;
    entry_->target = target;
}

bool WorkInFlight::abandoned() const { return entry_->abandoned.load(); }

namespace {
// Not owned: clear it with takeAsThisThreads(nullptr) before that work is destroyed.
thread_local WorkInFlight* threadsWork = nullptr;
}  // namespace

bool thisThreadsWorkAbandoned() { return threadsWork && threadsWork->abandoned(); }

void takeAsThisThreads(WorkInFlight* work) { threadsWork = work; }

WorkInFlight* thisThreadsWork() { return threadsWork; }

std::vector<WorkItem> workInFlight(const MainWindow* window) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    std::vector<WorkItem> items;
    for (const auto& e : r.entries)
        if (e->window == window && !e->abandoned.load()) items.push_back({e->kind, e->target});
    return items;
}

void abandonWorkInFlight(const MainWindow* window) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.abandoning.insert(window);
    for (const auto& e : r.entries)
        if (e->window == window && e->kind != WorkKind::save) e->abandoned = true;
}

void keepNewWorkInFlight(const MainWindow* window) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.abandoning.erase(window);
}
