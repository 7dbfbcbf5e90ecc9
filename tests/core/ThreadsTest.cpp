// Threads, semaphores and the user-interface thread's request queue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/DosProcess.h"
#include "platform/core/DosSemaphores.h"
#include "platform/core/IException.h"
#include "platform/core/IThread.h"
#include "platform/core/IThreadFn.h"
#include "platform/core/UiThread.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A one-shot signal between threads; waiting on it serves nothing, so it never stands in for the waits
// under test.
class Gate {
public:
    // Notifies under the lock: the waiter may destroy the gate as soon as it sees it open.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    bool waitFor(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, limit, [this] { return open_; });
    }
    void wait() { ASSERT_TRUE(waitFor(20s)) << "a thread did not arrive"; }
    bool isOpen() {
        std::lock_guard lock(mutex_);
        return open_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Ends the test program when a scenario hangs, so that a deadlock shows as a failure.
class Watchdog {
public:
    explicit Watchdog(const char* what, std::chrono::seconds limit = 60s)
        : thread_([this, what, limit] {
              if (!done_.waitFor(limit)) {
                  std::fprintf(stderr, "Deadlock: %s did not finish within %lld s\n", what,
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        done_.open();
        thread_.join();
    }

private:
    Gate done_;
    std::thread thread_;
};

template <typename F>
auto inOtherThread(F f) {
    decltype(f()) result{};
    std::thread t([&] { result = f(); });
    t.join();
    return result;
}

// A thread that takes a mutex semaphore, holds it until told to let go, and gives it back.
class Holder {
public:
    explicit Holder(HMTX sem)
        : thread_([this, sem] {
              taken_ = DosRequestMutexSem(sem, SEM_INDEFINITE_WAIT);
              held_.open();
              letGo_.wait();
              released_ = DosReleaseMutexSem(sem);
          }) {
        held_.wait();
    }
    ~Holder() { released(); }
    void letGo() {
        if (!letGo_.isOpen()) letGo_.open();
    }
    APIRET taken() const { return taken_; }
    APIRET released() {
        letGo();
        if (thread_.joinable()) thread_.join();
        return released_;
    }

private:
    Gate held_, letGo_;
    APIRET taken_ = 1, released_ = 1;
    std::thread thread_;
};

APIRET requestElsewhere(HMTX sem, std::int32_t timeoutMs = SEM_IMMEDIATE_RETURN) {
    return inOtherThread([&] {
        APIRET rc = DosRequestMutexSem(sem, timeoutMs);
        if (rc == NO_ERROR) DosReleaseMutexSem(sem);
        return rc;
    });
}

class MutexSemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DosCreateMutexSem("", &sem, 0, false), NO_ERROR); }
    // Closing fails while anybody still holds it: every test must leave it free.
    void TearDown() override { EXPECT_EQ(DosCloseMutexSem(sem), NO_ERROR); }
    HMTX sem = 0;
};

TEST_F(MutexSemTest, HolderNestsAndMustReleaseEveryLevel) {
    EXPECT_FALSE(currentThreadHolds(sem));
    ASSERT_EQ(DosRequestMutexSem(sem, SEM_INDEFINITE_WAIT), NO_ERROR);
    ASSERT_EQ(DosRequestMutexSem(sem, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_TRUE(currentThreadHolds(sem));
    EXPECT_FALSE(inOtherThread([&] { return currentThreadHolds(sem); }));

    EXPECT_EQ(DosReleaseMutexSem(sem), NO_ERROR);
    EXPECT_TRUE(currentThreadHolds(sem));
    EXPECT_EQ(requestElsewhere(sem), ERROR_TIMEOUT);

    EXPECT_EQ(DosReleaseMutexSem(sem), NO_ERROR);
    EXPECT_FALSE(currentThreadHolds(sem));
    EXPECT_EQ(requestElsewhere(sem), NO_ERROR);
}

TEST_F(MutexSemTest, ImmediateReturnFailsForOthersAndNestsForTheHolder) {
    Holder holder(sem);
    ASSERT_EQ(holder.taken(), NO_ERROR);
    const auto start = Clock::now();
    EXPECT_EQ(DosRequestMutexSem(sem, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_FALSE(currentThreadHolds(sem));

    // In the holder's own thread the immediate request nests: one release leaves it held.
    ASSERT_EQ(holder.released(), NO_ERROR);
    ASSERT_EQ(DosRequestMutexSem(sem, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(DosRequestMutexSem(sem, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(sem), NO_ERROR);
    EXPECT_EQ(requestElsewhere(sem), ERROR_TIMEOUT);
    EXPECT_EQ(DosReleaseMutexSem(sem), NO_ERROR);
    EXPECT_EQ(requestElsewhere(sem), NO_ERROR);
}

TEST_F(MutexSemTest, ReleaseByNonHolderFailsAndChangesNothing) {
    EXPECT_EQ(DosReleaseMutexSem(sem), ERROR_NOT_OWNER);  // free: nobody may release it
    EXPECT_EQ(requestElsewhere(sem), NO_ERROR);

    Holder holder(sem);
    EXPECT_EQ(DosReleaseMutexSem(sem), ERROR_NOT_OWNER);
    EXPECT_EQ(DosReleaseMutexSem(sem), ERROR_NOT_OWNER);
    EXPECT_EQ(DosRequestMutexSem(sem, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    // The holder's one level is still exactly one: its single release frees the semaphore.
    EXPECT_EQ(holder.released(), NO_ERROR);
    EXPECT_EQ(requestElsewhere(sem), NO_ERROR);
}

TEST_F(MutexSemTest, WaitsEndWithTheReleaseOrTheTimeOut) {
    {
        Holder holder(sem);
        const auto start = Clock::now();
        EXPECT_EQ(DosRequestMutexSem(sem, 50), ERROR_TIMEOUT);
        EXPECT_GE(Clock::now() - start, 50ms);
    }
    Watchdog watchdog("an indefinite wait for a released semaphore");
    Holder holder(sem);
    std::thread releaser([&] {
        std::this_thread::sleep_for(30ms);
        holder.letGo();
    });
    EXPECT_EQ(DosRequestMutexSem(sem, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_TRUE(currentThreadHolds(sem));
    EXPECT_EQ(DosReleaseMutexSem(sem), NO_ERROR);
    releaser.join();
    EXPECT_EQ(holder.released(), NO_ERROR);
}

TEST_F(MutexSemTest, KeepsThreadsApartUnderContention) {
    Watchdog watchdog("contending threads");
    constexpr int kThreads = 4, kRounds = 2000;
    int counter = 0;  // plain on purpose: the thread sanitizer sees any overlap
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Half the threads wait with a time-out long enough never to expire, to cover the timed path.
            const std::int32_t timeout = t % 2 ? 20000 : SEM_INDEFINITE_WAIT;
            for (int i = 0; i < kRounds; ++i) {
                if (DosRequestMutexSem(sem, timeout) != NO_ERROR) {
                    overlaps.fetch_add(1);
                    continue;
                }
                DosRequestMutexSem(sem, SEM_IMMEDIATE_RETURN);
                if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
                ++counter;
                inside.fetch_sub(1);
                DosReleaseMutexSem(sem);
                DosReleaseMutexSem(sem);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(counter, kThreads * kRounds);
}

TEST_F(MutexSemTest, CreatedOwnedIsHeldByItsCreator) {
    HMTX owned = 0;
    ASSERT_EQ(DosCreateMutexSem("", &owned, 0, true), NO_ERROR);
    EXPECT_TRUE(currentThreadHolds(owned));
    EXPECT_EQ(requestElsewhere(owned), ERROR_TIMEOUT);
    EXPECT_EQ(DosReleaseMutexSem(owned), NO_ERROR);
    EXPECT_EQ(requestElsewhere(owned), NO_ERROR);
    EXPECT_EQ(DosCloseMutexSem(owned), NO_ERROR);
}

TEST_F(MutexSemTest, CloseRefusesWhileHeldAndInvalidatesTheHandle) {
    {
        Holder holder(sem);
        EXPECT_EQ(DosCloseMutexSem(sem), ERROR_SEM_BUSY);
        EXPECT_EQ(DosRequestMutexSem(sem, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);  // still open
        EXPECT_EQ(holder.released(), NO_ERROR);
    }
    HMTX other = 0;
    ASSERT_EQ(DosCreateMutexSem("", &other, 0, false), NO_ERROR);
    ASSERT_EQ(DosCloseMutexSem(other), NO_ERROR);
    EXPECT_EQ(DosRequestMutexSem(other, SEM_INDEFINITE_WAIT), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosReleaseMutexSem(other), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseMutexSem(other), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(currentThreadHolds(other));
    EXPECT_EQ(DosCreateMutexSem("", nullptr, 0, false), ERROR_INVALID_PARAMETER);

    // An io lock's handle is no mutex semaphore, even when forced through.
    HIOLOCK io{};
    ASSERT_EQ(DosCreateIoLock("", &io), NO_ERROR);
    EXPECT_EQ(DosRequestMutexSem(static_cast<HMTX>(io), SEM_IMMEDIATE_RETURN), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseMutexSem(static_cast<HMTX>(io)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseIoLock(io), NO_ERROR);
}

TEST(SemaphoreNames, AreStoredAndUniqueWithinTheProcess) {
    EXPECT_EQ(currentProcessId(), static_cast<std::uint32_t>(getpid()));
    const IString pid = IString::fromInt(currentProcessId());
    const IString drawing = "\\sem32\\drawing." + pid, io = "\\sem32\\io." + pid;

    HMTX first = 0, second = 77;
    ASSERT_EQ(DosCreateMutexSem(drawing, &first, 0, false), NO_ERROR);
    EXPECT_EQ(semaphoreName(first), drawing);
    EXPECT_EQ(DosCreateMutexSem(drawing, &second, 0, false), ERROR_DUPLICATE_NAME);
    EXPECT_EQ(second, 77u);  // untouched
    HIOLOCK ioLock{};
    EXPECT_EQ(DosCreateIoLock(drawing, &ioLock), ERROR_DUPLICATE_NAME);  // one space for both kinds
    ASSERT_EQ(DosCreateIoLock(io, &ioLock), NO_ERROR);
    EXPECT_EQ(semaphoreName(ioLock), io);
    EXPECT_EQ(DosCreateMutexSem(io, &second, 0, false), ERROR_DUPLICATE_NAME);

    // Closing frees the name; private semaphores have none and never clash.
    ASSERT_EQ(DosCloseMutexSem(first), NO_ERROR);
    EXPECT_EQ(semaphoreName(first), "");
    ASSERT_EQ(DosCreateMutexSem(drawing, &second, 0, false), NO_ERROR);
    EXPECT_NE(second, first);
    HMTX a = 0, b = 0;
    ASSERT_EQ(DosCreateMutexSem("", &a, 0, false), NO_ERROR);
    ASSERT_EQ(DosCreateMutexSem("", &b, 0, false), NO_ERROR);
    EXPECT_NE(a, b);
    for (HMTX h : {second, a, b}) EXPECT_EQ(DosCloseMutexSem(h), NO_ERROR);
    EXPECT_EQ(DosCloseIoLock(ioLock), NO_ERROR);
}

class IoLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DosCreateIoLock("", &lock), NO_ERROR); }
    void TearDown() override { EXPECT_EQ(DosCloseIoLock(lock), NO_ERROR); }
    HIOLOCK lock{};
};

TEST_F(IoLockTest, IsReleasedByAnotherThreadThanItsTaker) {
    ASSERT_EQ(DosRequestIoLock(lock, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(DosCloseIoLock(lock), ERROR_SEM_BUSY);
    EXPECT_EQ(inOtherThread([&] { return DosReleaseIoLock(lock); }), NO_ERROR);
    EXPECT_EQ(DosRequestIoLock(lock, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosReleaseIoLock(lock), NO_ERROR);
}

TEST_F(IoLockTest, DoesNotNestAndNeverCountsAboveOne) {
    ASSERT_EQ(DosRequestIoLock(lock, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(DosRequestIoLock(lock, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    EXPECT_EQ(DosRequestIoLock(lock, 30), ERROR_TIMEOUT);

    EXPECT_EQ(DosReleaseIoLock(lock), NO_ERROR);
    EXPECT_EQ(DosReleaseIoLock(lock), ERROR_ALREADY_POSTED);
    EXPECT_EQ(DosRequestIoLock(lock, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(inOtherThread([&] { return DosRequestIoLock(lock, SEM_IMMEDIATE_RETURN); }), ERROR_TIMEOUT);
    EXPECT_EQ(DosReleaseIoLock(lock), NO_ERROR);
}

TEST_F(IoLockTest, WaiterGoesOnWhenAThirdThreadReleases) {
    Watchdog watchdog("a wait for the io lock");
    ASSERT_EQ(DosRequestIoLock(lock, SEM_INDEFINITE_WAIT), NO_ERROR);
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        if (DosRequestIoLock(lock, SEM_INDEFINITE_WAIT) == NO_ERROR) got = true;
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(got.load());
    std::thread([&] { EXPECT_EQ(DosReleaseIoLock(lock), NO_ERROR); }).join();
    waiter.join();
    EXPECT_TRUE(got.load());
    EXPECT_EQ(DosReleaseIoLock(lock), NO_ERROR);
}

class Recorder : public IThreadFn {
public:
    Recorder(Gate& mayEnd, Gate& deleted, std::thread::id& ranIn)
        : mayEnd_(mayEnd), deleted_(deleted), ranIn_(ranIn) {}
    void run() override {
        ranIn_ = std::this_thread::get_id();
        mayEnd_.wait();
    }

protected:
    ~Recorder() override { deleted_.open(); }

private:
    Gate& mayEnd_;
    Gate& deleted_;
    std::thread::id& ranIn_;
};

TEST(IThreadTest, FunctionOutlivesItsCreatorsReferenceUntilTheThreadEnds) {
    Gate mayEnd, deleted;
    std::thread::id ranIn;
    {
        IThread thread;
        auto* fn = new Recorder(mayEnd, deleted, ranIn);
        thread.start(fn);
        fn->removeReference();
    }  // neither the IThread object nor the creator's reference is needed any more
    EXPECT_FALSE(deleted.waitFor(30ms)) << "deleted while its thread still ran";
    mayEnd.open();
    EXPECT_TRUE(deleted.waitFor(20s));
    EXPECT_NE(ranIn, std::thread::id{});
    EXPECT_NE(ranIn, std::this_thread::get_id());
}

// A test's hook is for the start of the kind of work it tests: the starts of other work in between (a
// window's paints) neither spend it nor fail or wait in its place.
TEST(IThreadTest, AHookIsSpentOnlyByTheStartItPicks) {
    struct Counted : IThreadFn {
        explicit Counted(std::atomic<int>& runs) : runs(runs) {}
        void run() override { ++runs; }
        std::atomic<int>& runs;
    };
    struct Picked : Counted {
        using Counted::Counted;
    };
    std::atomic<int> runs{0};
    std::atomic<int> firsts{0};
    const auto start = [&](Counted* fn) {
        bool started = true;
        try {
            IThread().start(fn);
        } catch (const IException&) {
            started = false;
        }
        fn->removeReference();
        return started;
    };
    IThread::failNextStart(IThread::startsOf<Picked>());
    EXPECT_TRUE(start(new Counted(runs)));
    EXPECT_FALSE(start(new Picked(runs)));
    EXPECT_TRUE(start(new Picked(runs)));
    IThread::beforeNextRun(IThread::startsOf<Picked>(), [&] { ++firsts; });
    EXPECT_TRUE(start(new Counted(runs)));
    EXPECT_TRUE(start(new Picked(runs)));
    EXPECT_TRUE(start(new Picked(runs)));
    for (int waited = 0; runs < 5 && waited < 20000; ++waited) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(runs.load(), 5);
    EXPECT_EQ(firsts.load(), 1);
}

// Tests in which the test's own thread is the user-interface thread.
class UiThreadTest : public ::testing::Test {
protected:
    void SetUp() override { markUserInterfaceThread(); }
    void TearDown() override {
        setUserInterfaceWaker(nullptr);
        unmarkUserInterfaceThread();
    }
};

TEST(UiThreadUnmarked, RequestsRunInTheCallingThread) {
    ASSERT_FALSE(isUserInterfaceThread());
    std::thread::id ranIn;
    std::thread t([&] { runOnUserInterfaceThread([&] { ranIn = std::this_thread::get_id(); }); });
    const std::thread::id worker = t.get_id();
    t.join();
    EXPECT_EQ(ranIn, worker);
}

TEST_F(UiThreadTest, RequestOfTheUserInterfaceThreadRunsAtOnce) {
    bool ran = false;
    runOnUserInterfaceThread([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(inOtherThread([] { return isUserInterfaceThread(); }));
}

TEST_F(UiThreadTest, RequestsRunInTheOrderTheyCame) {
    Watchdog watchdog("ordered requests");
    constexpr int kThreads = 3;
    std::vector<Gate> queued(kThreads + 1);  // one more: a surplus waker call shows as an open gate
    std::atomic<int> wakes{0};
    setUserInterfaceWaker([&] { queued[std::min(wakes.fetch_add(1), kThreads)].open(); });
    std::vector<int> order;
    std::vector<std::thread> threads;
    // Each thread makes its request only after the one before has been queued (its waker call seen).
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&order, i] {
            runOnUserInterfaceThread([&order, i] {
                EXPECT_TRUE(isUserInterfaceThread());
                order.push_back(i);
            });
        });
        queued[i].wait();
    }
    EXPECT_FALSE(queued[kThreads].isOpen());
    std::thread([] { serveUserInterfaceRequests(); }).join();  // no other thread may serve them
    EXPECT_TRUE(order.empty());
    serveUserInterfaceRequests();
    for (auto& t : threads) t.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(UiThreadTest, RequestsOfManyThreadsAllRunInTheUserInterfaceThread) {
    Watchdog watchdog("requests of many threads");
    constexpr int kThreads = 4, kRequests = 100;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> notOnUi{0};
    int done = 0;  // touched by the user-interface thread only
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRequests; ++i) {
                runOnUserInterfaceThread([&, t, i] {
                    if (!isUserInterfaceThread()) notOnUi.fetch_add(1);
                    seen[t].push_back(i);
                    ++done;
                });
            }
        });
    }
    EXPECT_TRUE(waitServingRequests([&] { return done == kThreads * kRequests; }, Clock::now() + 30s));
    for (auto& t : threads) t.join();
    EXPECT_EQ(notOnUi.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kRequests));
        for (int i = 0; i < kRequests; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

TEST_F(UiThreadTest, ExceptionOfARequestReachesItsCaller) {
    Watchdog watchdog("a failing request");
    std::string caught;
    bool ran = false;  // touched by the user-interface thread only
    std::thread t([&] {
        try {
            runOnUserInterfaceThread([&] {
                ran = true;
                throw IException("no window");
            });
        } catch (const IException& e) {
            caught = e.text().str();
        }
    });
    EXPECT_TRUE(waitServingRequests([&] { return ran; }, Clock::now() + 20s));
    t.join();
    EXPECT_EQ(caught, "no window");
}

TEST_F(UiThreadTest, SleepServesRequestsAndStillSleepsItsTime) {
    Watchdog watchdog("requests during DosSleep");
    Gate firstQueued;
    setUserInterfaceWaker([&] {
        if (!firstQueued.isOpen()) firstQueued.open();
    });
    std::atomic<bool> firstRan{false}, secondRan{false};
    std::thread worker([&] {
        runOnUserInterfaceThread([&] { firstRan = isUserInterfaceThread(); });
        // Made only when the first has run, that is while the user-interface thread sleeps.
        runOnUserInterfaceThread([&] { secondRan = isUserInterfaceThread(); });
    });
    firstQueued.wait();
    const auto start = Clock::now();
    DosSleep(500);
    const auto slept = Clock::now() - start;
    EXPECT_TRUE(firstRan.load());
    EXPECT_TRUE(secondRan.load());
    EXPECT_GE(slept, 500ms);
    worker.join();
}

TEST_F(UiThreadTest, UnmarkingRunsWhatIsQueuedAndLaterRequestsRunInTheirThread) {
    Watchdog watchdog("unmarking");
    Gate queued;
    setUserInterfaceWaker([&] { queued.open(); });
    std::atomic<bool> ranOnUi{false};
    std::thread::id laterRanIn;
    std::thread worker([&] {
        runOnUserInterfaceThread([&] { ranOnUi = isUserInterfaceThread(); });
        runOnUserInterfaceThread([&] { laterRanIn = std::this_thread::get_id(); });
    });
    const std::thread::id workerId = worker.get_id();
    queued.wait();
    unmarkUserInterfaceThread();
    EXPECT_FALSE(isUserInterfaceThread());
    worker.join();
    EXPECT_TRUE(ranOnUi.load());
    EXPECT_EQ(laterRanIn, workerId);
}

// The user-interface thread waits for a lock that a worker holds while the worker asks it for a window
// operation (setting the title): the wait must run the request, so that the worker can go on and release.
struct HeldLockCase {
    const char* name;
    bool ioLock;  // else drawingMutex
    std::int32_t timeoutMs;
};

void PrintTo(const HeldLockCase& c, std::ostream* os) { *os << c.name; }

class UiWaitForHeldLock : public UiThreadTest, public ::testing::WithParamInterface<HeldLockCase> {};

TEST_P(UiWaitForHeldLock, ServesTheHoldersRequestAndThenGetsTheLock) {
    const HeldLockCase& c = GetParam();
    Watchdog watchdog(c.name);
    HMTX drawingMutex = 0;
    HIOLOCK ioMutex{};
    ASSERT_EQ(DosCreateMutexSem("", &drawingMutex, 0, false), NO_ERROR);
    ASSERT_EQ(DosCreateIoLock("", &ioMutex), NO_ERROR);
    // The io lock is taken by the user-interface thread and given back by the file thread.
    if (c.ioLock) {
        ASSERT_EQ(DosRequestIoLock(ioMutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
    }

    std::string title;
    Gate held;
    std::thread worker([&] {
        if (!c.ioLock) DosRequestMutexSem(drawingMutex, SEM_INDEFINITE_WAIT);
        held.open();
        runOnUserInterfaceThread([&] { title = isUserInterfaceThread() ? "Reading" : "wrong thread"; });
        c.ioLock ? DosReleaseIoLock(ioMutex) : DosReleaseMutexSem(drawingMutex);
    });
    held.wait();
    // The io lock in moments, as the user-interface thread may ask for it: each serves the requests.
    APIRET rc = ERROR_TIMEOUT;
    if (c.ioLock) {
        for (int tries = 0; tries < 200 && rc != NO_ERROR; ++tries) rc = DosRequestIoLock(ioMutex, c.timeoutMs);
    } else {
        rc = DosRequestMutexSem(drawingMutex, c.timeoutMs);
    }
    worker.join();
    EXPECT_EQ(rc, NO_ERROR);
    EXPECT_EQ(title, "Reading");
    if (c.ioLock) {
        EXPECT_EQ(DosReleaseIoLock(ioMutex), NO_ERROR);
    } else {
        EXPECT_TRUE(currentThreadHolds(drawingMutex));
        EXPECT_EQ(DosReleaseMutexSem(drawingMutex), NO_ERROR);
    }
    EXPECT_EQ(DosCloseMutexSem(drawingMutex), NO_ERROR);
    EXPECT_EQ(DosCloseIoLock(ioMutex), NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Locks, UiWaitForHeldLock,
                         ::testing::Values(HeldLockCase{"drawingMutex", false, SEM_INDEFINITE_WAIT},
                                           HeldLockCase{"drawingMutexTimed", false, 20000},
                                           HeldLockCase{"ioMutex", true, kLongestIoLockWaitInUserInterfaceMs}),
                         [](const auto& info) { return std::string(info.param.name); });

// Long work under a mutex semaphore, in steps of 2 ms for up to 10 s, asks between steps whether the
// user-interface thread waits and gives way then. The user-interface thread gets the semaphore within a
// step or two, the work stands still while it holds it, and the worker gets every level back.
TEST_F(UiThreadTest, LongWorkGivesWayToTheWaitingUserInterfaceThreadAndGetsItsLevelsBack) {
    Watchdog watchdog("giving way", 30s);
    HMTX sem = 0;
    ASSERT_EQ(DosCreateMutexSem("", &sem, 0, false), NO_ERROR);
    Gate holding;
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::atomic<int> gaveWay{0};
    APIRET releases[3] = {1, 1, 1};
    bool heldAfter = false;
    std::thread worker([&] {
        DosRequestMutexSem(sem, SEM_INDEFINITE_WAIT);
        DosRequestMutexSem(sem, SEM_INDEFINITE_WAIT);
        holding.open();
        const auto end = Clock::now() + 10s;
        while (!stop.load() && Clock::now() < end) {
            if (userInterfaceWaitsFor(sem) && giveWayToUserInterface(sem)) ++gaveWay;
            std::this_thread::sleep_for(2ms);
            ++steps;
        }
        heldAfter = currentThreadHolds(sem);
        for (APIRET& rc : releases) rc = DosReleaseMutexSem(sem);
    });
    holding.wait();
    std::this_thread::sleep_for(10ms);

    const auto start = Clock::now();
    ASSERT_EQ(DosRequestMutexSem(sem, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_LT(Clock::now() - start, 200ms);
    const int stepsAtHandover = steps.load();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(steps.load(), stepsAtHandover) << "the worker went on without the semaphore";
    EXPECT_EQ(DosReleaseMutexSem(sem), NO_ERROR);

    ASSERT_TRUE(waitServingRequests([&] { return steps.load() > stepsAtHandover + 2; },
                                    Clock::now() + 10s))
        << "the worker never took the semaphore back";
    stop = true;
    worker.join();
    EXPECT_EQ(gaveWay.load(), 1);
    EXPECT_TRUE(heldAfter);
    EXPECT_EQ(releases[0], NO_ERROR);
    EXPECT_EQ(releases[1], NO_ERROR);
    EXPECT_EQ(releases[2], ERROR_NOT_OWNER);
    EXPECT_EQ(DosCloseMutexSem(sem), NO_ERROR);
}

// Nobody to give way to: no wait of the user-interface thread, another thread's wait, or the
// user-interface thread holding the semaphore itself. The holder keeps it.
TEST_F(UiThreadTest, WithoutAWaitingUserInterfaceThreadNothingGivesWay) {
    Watchdog watchdog("not giving way", 30s);
    HMTX sem = 0;
    ASSERT_EQ(DosCreateMutexSem("", &sem, 0, false), NO_ERROR);
    ASSERT_EQ(DosRequestMutexSem(sem, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_FALSE(userInterfaceWaitsFor(sem));
    EXPECT_FALSE(giveWayToUserInterface(sem)) << "the user-interface thread itself";
    EXPECT_TRUE(currentThreadHolds(sem));
    EXPECT_EQ(DosReleaseMutexSem(sem), NO_ERROR);

    // Another thread waits for the semaphore that a worker holds: the worker keeps it.
    bool waitedFor = true, gaveWay = true, held = false;
    Gate holding, asked;
    std::atomic<bool> otherGotIt{false};
    std::thread worker([&] {
        DosRequestMutexSem(sem, SEM_INDEFINITE_WAIT);
        holding.open();
        asked.wait();
        waitedFor = userInterfaceWaitsFor(sem);
        gaveWay = giveWayToUserInterface(sem);
        held = currentThreadHolds(sem) && !otherGotIt.load();
        DosReleaseMutexSem(sem);
    });
    holding.wait();
    std::thread other([&] {
        if (DosRequestMutexSem(sem, SEM_INDEFINITE_WAIT) == NO_ERROR) {
            otherGotIt = true;
            DosReleaseMutexSem(sem);
        }
    });
    std::this_thread::sleep_for(20ms);
    asked.open();
    worker.join();
    other.join();
    EXPECT_FALSE(waitedFor);
    EXPECT_FALSE(gaveWay);
    EXPECT_TRUE(held) << "the worker lost the semaphore to the other thread";
    EXPECT_EQ(DosCloseMutexSem(sem), NO_ERROR);
}

TEST_F(UiThreadTest, TimedWaitOfTheUserInterfaceThreadEndsAtItsTimeOut) {
    HMTX sem = 0;
    ASSERT_EQ(DosCreateMutexSem("", &sem, 0, false), NO_ERROR);
    {
        Holder holder(sem);
        const auto start = Clock::now();
        EXPECT_EQ(DosRequestMutexSem(sem, 50), ERROR_TIMEOUT);
        EXPECT_GE(Clock::now() - start, 50ms);
        EXPECT_EQ(DosRequestMutexSem(sem, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    }
    EXPECT_EQ(DosCloseMutexSem(sem), NO_ERROR);
}

}  // namespace

// What the user-interface thread would run while it serves another thread's request (that thread waits,
// holding its locks) is put off, in its order, to the event loop after the request; an owner that goes
// takes its work back.
TEST_F(UiThreadTest, WorkPutOffWhileServingARequestRunsFromTheEventLoopAfterIt) {
    Watchdog watchdog("put-off work", 20s);
    std::atomic<int> wakes{0};
    setUserInterfaceWaker([&] { wakes.fetch_add(1); });
    std::vector<int> order;
    const int a = 0, b = 0;
    bool servingSeen = false;
    std::atomic<bool> requestDone{false};
    std::thread requester([&] {
        runOnUserInterfaceThread([&] {
            servingSeen = isServingRequest();
            runWhenNoRequestServed(&a, [&] { order.push_back(1); });
            runWhenNoRequestServed(&b, [&] { order.push_back(2); });
            runWhenNoRequestServed(&a, [&] {
                order.push_back(3);
                // Run outside any request: at once.
                runWhenNoRequestServed(&b, [&] { order.push_back(4); });
            });
            cancelWhenNoRequestServed(&b);
        });
        requestDone = true;
        wakeUserInterfaceWait();
    });
    EXPECT_FALSE(isServingRequest());
    // Served inside a wait of the user-interface thread, as a lock wait serves it: nothing put off runs
    // there, the event loop is woken for it instead.
    EXPECT_TRUE(waitServingRequests([&] { return requestDone.load(); }, std::chrono::steady_clock::now() + 10s));
    requester.join();
    EXPECT_TRUE(servingSeen);
    EXPECT_TRUE(order.empty());
    EXPECT_GE(wakes.load(), 2);  // the request's and the put-off work's
    serveUserInterfaceRequests();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
}
