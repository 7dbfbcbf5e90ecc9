#pragma once
// Starts threads. The thread runs on by itself: destroying the IThread object neither stops nor waits for
// it. Every thread may use windows; its window operations are carried to the user-interface thread
// (UiThread.h), which is what the old platform called starting it with the user-interface environment.
#include <functional>

class IThreadFn;

class IThread {
public:
    IThread() = default;
    IThread(const IThread&) = delete;
    IThread& operator=(const IThread&) = delete;

    // Runs fn->run() in a new thread, which holds a reference to fn until run returns. Raises IException
    // when no thread can be started; the reference is then given back.
    void start(IThreadFn* fn);

    // The calling thread's next start fails as when the system has no thread to spare: for tests of what
    // callers do then, which no other thread's starts can disturb.
    static void failNextStart();
    // The calling thread's next start runs `first` in the new thread before fn->run(): for tests of work
    // whose thread gets going late, after what its starter did next.
    static void beforeNextRun(std::function<void()> first);
};
