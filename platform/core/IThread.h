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

    // Picks, for the hooks below, the start they are for; the window's own threads (paints) may start in
    // between.
    using Which = std::function<bool(const IThreadFn&)>;
    // The calling thread's next start of a function that `which` picks fails as when the system has no
    // thread to spare: for tests of what callers do then, which no other thread's starts can disturb.
    static void failNextStart(Which which);
    // The calling thread's next start of a function that `which` picks runs `first` in the new thread
    // before fn->run(): for tests of work whose thread gets going late, after what its starter did next.
    static void beforeNextRun(Which which, std::function<void()> first);
    // Picks the starts of functions of type Fn.
    template <class Fn>
    static Which startsOf() {
        return [](const IThreadFn& fn) { return dynamic_cast<const Fn*>(&fn) != nullptr; };
    }
};
