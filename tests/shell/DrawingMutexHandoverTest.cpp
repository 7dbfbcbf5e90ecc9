// Long work in a paint, print or read thread never keeps the user-interface thread waiting long for
// drawingMutex: a command that needs the semaphore gets it within about 100 ms, and the paint, the print
// and the read still give the whole area, page and picture.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "PrintingTestSupport.h"
#include "common/Watchdog.h"
#include "model/LineObject.h"

using namespace printing_test;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// About 100 ms, with room for a loaded machine and the sanitizer builds; the waits this catches last
// for the whole paint, print or read, a second or more.
constexpr auto kLongestWait = 400ms;

// An object that takes its time when a paint or print thread draws or copies it, meets every area of
// the page, and counts where it was drawn. The test's own thread draws it at no cost.
class SlowObject : public PictureObject {
public:
    struct Log {
        std::thread::id testThread = std::this_thread::get_id();
        IPresSpaceHandle screen;
        std::chrono::milliseconds drawCost{0};
        std::chrono::milliseconds copyCost{0};
        std::atomic<int> paintedByThreads{0};
        std::atomic<int> printed{0};
        std::atomic<int> copiedByThreads{0};
    };
    explicit SlowObject(Log& log) : log_(&log) {}
    std::unique_ptr<PictureObject> clone() const override {
        if (std::this_thread::get_id() != log_->testThread) {
            log_->copiedByThreads.fetch_add(1);
            std::this_thread::sleep_for(log_->copyCost);
        }
        return std::make_unique<SlowObject>(*log_);
    }
    IRectangle boundingRect() const override { return IRectangle(0, 0, 1000000, 1000000); }
    void draw(IPresSpaceHandle hps) override {
        if (std::this_thread::get_id() == log_->testThread) return;
        (hps == log_->screen ? log_->paintedByThreads : log_->printed).fetch_add(1);
        std::this_thread::sleep_for(log_->drawCost);
    }
    bool editProperties(IWindow*) override { return false; }

private:
    Log* log_;
};

class DrawingMutexHandoverTest : public PrintingFixture {
protected:
    void addSlowObjects(int n, std::chrono::milliseconds drawCost, std::chrono::milliseconds copyCost = 0ms) {
        slow.screen = window->canvas->keptPresSpace;
        slow.drawCost = drawCost;
        slow.copyCost = copyCost;
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        for (int i = 0; i < n; ++i) window->canvas->objectList->addAsLast(std::make_unique<SlowObject>(slow));
        window->canvas->releaseDrawingMutex();
    }
    std::size_t objectCount() {
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        const std::size_t n = window->canvas->objectList->numberOfElements();
        window->canvas->releaseDrawingMutex();
        return n;
    }
    // How long the commands keep the user-interface thread.
    Clock::duration timeOf(const std::function<void()>& commands) {
        const auto start = Clock::now();
        commands();
        return Clock::now() - start;
    }

    SlowObject::Log slow;
};

long long ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

struct CommandCase {
    const char* name;
    unsigned long first;
    unsigned long second;  // 0: none
};

class CommandDuringALongPaint : public DrawingMutexHandoverTest,
                                public ::testing::WithParamInterface<CommandCase> {};

// A paint thread takes a second for the page (100 objects of 10 ms); the command comes while it draws.
TEST_P(CommandDuringALongPaint, GetsDrawingMutexAtOnceAndThePaintStillCoversTheWholeArea) {
    const CommandCase& c = GetParam();
    const StallWatchdog watchdog(60s, c.name);
    build();
    waitForPaintThreads();
    constexpr int kObjects = 100;
    addSlowObjects(kObjects, 10ms);
    sendCommand(6206);
    ASSERT_TRUE(processEventsUntil([&] { return slow.paintedByThreads.load() > 0; }, 10000))
        << "no paint thread drew the picture";
    const int drawnBefore = slow.paintedByThreads.load();

    const Clock::duration took = timeOf([&] {
        EXPECT_TRUE(sendCommand(c.first));
        if (c.second != 0) {
            EXPECT_TRUE(sendCommand(c.second));
        }
    });
    EXPECT_LT(took, kLongestWait) << c.name << " waited " << ms(took) << " ms for the paint thread";
    const int drawnAtCommand = slow.paintedByThreads.load();
    EXPECT_LT(drawnAtCommand - drawnBefore, kObjects / 2) << "the paint had gone on to its end";

    waitForPaintThreads();
    // The paint that gave way painted its area again, every object of it.
    EXPECT_GE(slow.paintedByThreads.load() - drawnBefore, kObjects);
    EXPECT_EQ(objectCount(), static_cast<std::size_t>(kObjects));
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandDuringALongPaint,
                         ::testing::Values(CommandCase{"ChoosingATool", 7001, 0},
                                           CommandCase{"SelectAll", 6108, 0},
                                           CommandCase{"SelectAllThenDeselect", 6108, 7002},
                                           CommandCase{"EditObject", 6111, 0},
                                           CommandCase{"ZoomSixTenths", 6203, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The print thread draws the page without drawingMutex: the window takes the semaphore at once, even to
// take every object away, and the page still shows the picture as it was when the job began.
TEST_F(DrawingMutexHandoverTest, APrintDrawingItsPageKeepsNoCommandWaitingAndPrintsTheWholePage) {
    const StallWatchdog watchdog(60s, "printing");
    build();
    waitForPaintThreads();
    constexpr int kObjects = 100;
    addSlowObjects(kObjects, 10ms);
    waitForPaintThreads();
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return slow.printed.load() > 0; }, 10000)) << "nothing was printed";

    const Clock::duration took = timeOf([&] {
        EXPECT_TRUE(sendCommand(6108));
        EXPECT_TRUE(sendCommand(7005));
    });
    EXPECT_LT(took, kLongestWait) << "Select all and Delete waited " << ms(took) << " ms for the print";
    EXPECT_LT(slow.printed.load(), kObjects / 2) << "the print had gone on to its end";
    EXPECT_EQ(objectCount(), 0u);

    ASSERT_TRUE(printThreadsFinish());
    EXPECT_EQ(slow.printed.load(), kObjects);
    EXPECT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf"}));
}

// While the print thread takes its copy of the picture (a second here), a command gets drawingMutex at
// once; the copy then starts again and the page still has every object.
TEST_F(DrawingMutexHandoverTest, APrintCopyingThePictureGivesWayAndStillPrintsEveryObject) {
    const StallWatchdog watchdog(60s, "printing");
    build();
    waitForPaintThreads();
    constexpr int kObjects = 100;
    addSlowObjects(kObjects, 0ms, 10ms);
    waitForPaintThreads();
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return slow.copiedByThreads.load() > 0; }, 10000))
        << "the print thread copied nothing";

    const Clock::duration took = timeOf([&] { EXPECT_TRUE(sendCommand(7001)); });
    EXPECT_LT(took, kLongestWait) << "choosing a tool waited " << ms(took) << " ms for the print";
    EXPECT_EQ(slow.printed.load(), 0);

    ASSERT_TRUE(printThreadsFinish());
    EXPECT_EQ(slow.printed.load(), kObjects);
    EXPECT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf"}));
}

// A file large enough that reading it takes a while: the window keeps its picture, whole, and gets
// drawingMutex at once meanwhile; then the whole file's picture replaces it.
TEST_F(DrawingMutexHandoverTest, AReadOfALargeFileKeepsNoCommandWaitingAndGivesTheWholePicture) {
    const StallWatchdog watchdog(120s, "reading");
    build();
    waitForPaintThreads();
    TempDir files;
    // Many objects, all beyond the page, so that the reading is long and the paints after it short.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // The sanitizer builds read and build objects about ten times slower.
    constexpr int kLines = 100000;
#else
    constexpr int kLines = 1000000;
#endif
    {
        std::ofstream out(files.file("large.PIC"));
        out << "\\unitlength0.1mm\n\\begin{picture}(2100,2970)\n";
        for (int i = 0; i < kLines; ++i) out << "\\put(" << 900000 + i % 2000 << ",900000){\\line(1,0){300}}\n";
        out << "\\end{picture}\n";
    }
    addSlowObjects(3, 0ms);
    EXPECT_TRUE(sendCommand(6500, IEventData(new IString(files.file("large.PIC")))));
    ASSERT_TRUE(processEventsUntil([&] { return !ioMutexFree(); }, 10000)) << "no file thread";
    // The file thread is under way.
    processEventsFor(20);
    const Clock::duration took = timeOf([&] {
        EXPECT_TRUE(sendCommand(7001));
        EXPECT_TRUE(sendCommand(6108));
    });
    const bool stillReading = !ioMutexFree();
    EXPECT_LT(took, kLongestWait) << "the commands waited " << ms(took) << " ms for the read";
    if (stillReading) {
        EXPECT_EQ(objectCount(), 3u) << "a read picture shows before it is whole";
    }

    ASSERT_TRUE(processEventsUntil([&] { return !!ioMutexFree(); }, 60000)) << "the read never ended";
    waitForPaintThreads();
    EXPECT_EQ(objectCount(), static_cast<std::size_t>(kLines));
    EXPECT_EQ(window->fileName.str(), files.file("large.PIC"));
    EXPECT_TRUE(stillReading) << "the read ended before the commands: this machine reads too fast for the test";
}

}  // namespace
