#pragma once
// Turning a hang into a failure within seconds. A hung user-interface thread cannot report anything
// itself, so a thread of the watchdog's own ends the process with a failure and says what stalled.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

// Fails the process when it is still alive `limit` after construction; disarmed by its destructor.
class StallWatchdog {
public:
    StallWatchdog(std::chrono::milliseconds limit, std::string what)
        : thread_([this, limit, what = std::move(what)] {
              std::unique_lock lock(mutex_);
              if (!disarmed_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "FAILED: %s did not finish within %lld ms\n", what.c_str(),
                               static_cast<long long>(limit.count()));
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          }) {}
    StallWatchdog(const StallWatchdog&) = delete;
    StallWatchdog& operator=(const StallWatchdog&) = delete;
    ~StallWatchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        disarmed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable disarmed_;
    bool done_ = false;
    // Last: it starts once the members it uses exist.
    std::thread thread_;
};

// Fails the process when beat() has not been called for `limit`: the caller beats from the thread it
// watches (a timer of the user-interface thread's event loop).
class HeartbeatWatchdog {
public:
    HeartbeatWatchdog(std::chrono::milliseconds limit, std::string what)
        : last_(now()), thread_([this, limit, what = std::move(what)] {
              std::unique_lock lock(mutex_);
              while (!done_) {
                  disarmed_.wait_for(lock, limit / 10);
                  const auto silent = std::chrono::milliseconds(now() - last_.load());
                  if (!done_ && silent > limit) {
                      std::fprintf(stderr, "FAILED: %s stalled for %lld ms while %s\n", what.c_str(),
                                   static_cast<long long>(silent.count()), doing_.load());
                      std::fflush(stderr);
                      dumpStacks();
                      std::_Exit(1);
                  }
              }
          }) {}
    HeartbeatWatchdog(const HeartbeatWatchdog&) = delete;
    HeartbeatWatchdog& operator=(const HeartbeatWatchdog&) = delete;
    ~HeartbeatWatchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        disarmed_.notify_all();
        thread_.join();
    }
    void beat() { last_.store(now()); }
    // What the watched thread runs now (a string that outlives the watchdog), named when it stalls.
    void doing(const char* what) { doing_.store(what); }

private:
    // Where every thread is at the stall, the watched one among them, when a debugger is at hand; it
    // is given a bounded time so that a failing debugger cannot turn the failure into a hang.
    static void dumpStacks() {
        if (access("/usr/bin/gdb", X_OK) != 0) return;
        const std::string command = "timeout 60 /usr/bin/gdb -nx -batch -p " + std::to_string(getpid()) +
                                    " -ex 'thread apply all bt 40' >&2 2>/dev/null";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "(no stacks: the debugger failed)\n");
    }

    static long long now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::mutex mutex_;
    std::condition_variable disarmed_;
    bool done_ = false;
    std::atomic<long long> last_;
    std::atomic<const char*> doing_{"(nothing named)"};
    std::thread thread_;
};
