#pragma once
// Platform side only: work that other threads hand to the user-interface thread without waiting for it.
//
// The tasks wait in a queue of our own; the user-interface thread's event loop is woken through a counter
// file descriptor that a socket notifier of that thread watches. No Qt object is made in one thread and
// used in the other, so the hand-over is plain to every tool that checks threads.
#include <functional>

// In the user-interface thread, with a QCoreApplication.
void startUiWakeup();
void stopUiWakeup();
// Any thread. fn runs in the user-interface thread's event loop soon, after the tasks posted before it;
// one of those that runs a modal loop (a message that waits for the user) does not hold it back: it runs
// in that loop.
// False, and nothing queued, when no user-interface thread has been started.
bool postToUserInterface(const void* owner, std::function<void()> fn);
// Any thread. Drops the tasks of owner that have not run yet.
void cancelPostedToUserInterface(const void* owner);
