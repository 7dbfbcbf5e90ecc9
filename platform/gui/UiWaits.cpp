#include "platform/gui/UiWaits.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/UiThread.h"
#include "platform/gui/UiWakeup.h"

namespace {

struct Wait {
    const void* owner;
    std::function<bool()> ready;
    std::function<void()> then, late;
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

struct Waits {
    std::vector<Wait> waits;
    bool timerRunning = false;
};

// User-interface thread only.
Waits& waits() {
    static Waits* w = new Waits;
    return *w;
}

constexpr std::chrono::milliseconds kLookInterval{20};

void lookAtWaits();

void keepLooking() {
    Waits& w = waits();
    if (w.waits.empty() || w.timerRunning || !qApp) return;
    w.timerRunning = true;
    QTimer::singleShot(kLookInterval, qApp, [] {
        waits().timerRunning = false;
        lookAtWaits();
    });
}

void lookAtWaits() {
    Waits& w = waits();
    // A modal loop takes the events of the windows below it; what a wait does (a message, a command)
    // would come up inside it. Requests of other threads are served without modal loops of their own,
    // but their waits may not be entered: they hold what they hold.
    if (QApplication::activeModalWidget() != nullptr || isServingRequest()) {
        keepLooking();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // One at a time, each looked up again: a function may show a message (whose loop comes back here),
    // cancel other waits or make new ones.
    for (std::size_t i = 0; i < w.waits.size();) {
        Wait& wait = w.waits[i];
        const bool ready = wait.ready();
        const bool late = !ready && wait.deadline && now >= *wait.deadline;
        if (!ready && !late) {
            ++i;
            continue;
        }
        std::function<void()> fn = std::move(ready ? wait.then : wait.late);
        w.waits.erase(w.waits.begin() + static_cast<std::ptrdiff_t>(i));
        if (fn) fn();
        // Whatever it did, the list is looked at afresh from the start.
        if (QApplication::activeModalWidget() != nullptr) break;
        i = 0;
    }
    keepLooking();
}

}  // namespace

void whenReady(const void* owner, std::function<bool()> ready, std::function<void()> then,
               std::optional<std::chrono::milliseconds> patience, std::function<void()> late) {
    Waits& w = waits();
    Wait wait{owner, std::move(ready), std::move(then), std::move(late), std::nullopt};
    if (patience) wait.deadline = std::chrono::steady_clock::now() + *patience;
    w.waits.push_back(std::move(wait));
    // Looked at first from the event loop, never inside the caller.
    checkWaitsSoon();
    keepLooking();
}

void cancelWhenReady(const void* owner) {
    std::erase_if(waits().waits, [owner](const Wait& wait) { return wait.owner == owner; });
}

bool waitsUntilReady(const void* owner) {
    return std::ranges::any_of(waits().waits, [owner](const Wait& wait) { return wait.owner == owner; });
}

void checkWaitsSoon() {
    static const int owner = 0;
    postToUserInterface(&owner, [] { lookAtWaits(); });
}
