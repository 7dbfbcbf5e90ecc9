#pragma once
// The body of a thread started by IThread, shared by reference count: whoever creates one holds the first
// reference, the running thread holds one of its own, and the object deletes itself when the last goes.
// So the creator may drop its reference right after starting the thread.
#include <atomic>

class IThreadFn {
public:
    IThreadFn() = default;
    IThreadFn(const IThreadFn&) = delete;
    IThreadFn& operator=(const IThreadFn&) = delete;

    virtual void run() = 0;

    void addReference();
    // Deletes the object when this was the last reference.
    void removeReference();

protected:
    // Only the last removeReference deletes a thread function.
    virtual ~IThreadFn() = default;

private:
    std::atomic<int> references_{1};
};
