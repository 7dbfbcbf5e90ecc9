#pragma once
// The user-interface thread and the requests other threads carry to it.
//
// Window operations belong to the user-interface thread; another thread hands them over with
// runOnUserInterfaceThread and waits until they have run. Whenever the user-interface thread itself waits
// (for a semaphore, the io lock, or in DosSleep) it keeps running these requests, and nothing else, so a
// thread that holds a lock and asks the user-interface thread for a window operation can never leave both
// waiting for each other.
#include <chrono>
#include <functional>
#include <optional>

// Called once by the application object, in the thread that runs the message loop.
void markUserInterfaceThread();
// Called in the user-interface thread when its message loop has ended: requests still queued run first;
// later ones run in the thread that makes them.
void unmarkUserInterfaceThread();
bool isUserInterfaceThread();
// Marks a wait that has no bound, or none the user would bear (the io lock beyond a moment, a file's
// sync): the user-interface thread must never come here. In debug builds and builds for the tests, it
// ends the process there with a message that names `what`; elsewhere it does nothing.
void mustNotWaitInUserInterface(const char* what);

// Runs fn in the user-interface thread and returns when it has run; an exception it throws is thrown
// again here. Runs fn directly when called in the user-interface thread or when none is marked.
void runOnUserInterfaceThread(std::function<void()> fn);

// The window layer installs a waker that makes its event loop call serveUserInterfaceRequests; it is
// called, in the requesting thread, for every request queued.
void setUserInterfaceWaker(std::function<void()> wake);
// Runs every queued request, in the order they came. Does nothing outside the user-interface thread.
void serveUserInterfaceRequests();

// Waits until ready() holds or the deadline (none: no limit) has passed, and tells which. In the
// user-interface thread queued requests run meanwhile. ready() is tested with the request queue locked,
// so it must be short and must not block: after each request and whenever wakeUserInterfaceWait is called.
bool waitServingRequests(const std::function<bool()>& ready,
                         std::optional<std::chrono::steady_clock::time_point> deadline);
// Makes waitServingRequests test its condition again; called by whoever may have made it true.
void wakeUserInterfaceWait();

// True in the user-interface thread while it runs another thread's request, and in every handler that a
// modal loop of that request reaches. The requesting thread waits meanwhile, holding whatever it holds, so
// nothing run then may wait for a lock or for another thread: it is put off with runWhenNoRequestServed.
bool isServingRequest();
// Runs fn at once when the user-interface thread serves no request; otherwise keeps it, with the others
// kept, in the order they came, and runs them from the event loop (through the waker) once the outermost
// request has ended. User-interface thread only. owner: what cancelWhenNoRequestServed takes them back by.
void runWhenNoRequestServed(const void* owner, std::function<void()> fn);
void cancelWhenNoRequestServed(const void* owner);
