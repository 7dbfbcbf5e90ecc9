// Mouse messages over the canvas reach the current tool in picture units, only while drawingMutex is
// free; others pass by untouched.
#include <gtest/gtest.h>

#include <QCursor>
#include <QWidget>
#include <atomic>
#include <string>
#include <thread>

#include "CanvasFixture.h"
#include "canvas/CanvasMouseHandler.h"
#include "platform/gui/IPointerHandle.h"

namespace {

// Notes which operation was called with which point, and answers as told.
class RecordingTool : public DrawingTool {
public:
    using DrawingTool::DrawingTool;

    // Cleared by the tests before each message, so an operation that was never called shows as an
    // empty name.
    std::string called;
    // Starts at a point no test sends, so a stale value cannot pass for the point of the message
    // just sent.
    IPoint point{-9, -9};
    // Every operation returns this, and the router hands it back from dispatch: with false the
    // message counts as not handled.
    bool answer = true;
    // The shape at the moment the tool sees the move, which shows whether the router set the
    // tool's pointer before calling it.
    Qt::CursorShape cursorDuringMove = Qt::ArrowCursor;
    DrawingCanvas* holderCheck = nullptr;
    // Set on each call to whether the calling thread held drawingMutex at that moment; the router
    // must hold it around every tool operation.
    bool heldDuringCall = false;

    bool button1Click(const IPoint& p) override { return note("button1Click", p); }
    bool button2Click(const IPoint& p) override { return note("button2Click", p); }
    bool button1DoubleClick(const IPoint& p) override { return note("button1DoubleClick", p); }
    bool button2DoubleClick(const IPoint& p) override { return note("button2DoubleClick", p); }
    bool button1Down(const IPoint& p) override { return note("button1Down", p); }
    bool button2Down(const IPoint& p) override { return note("button2Down", p); }
    bool button1Up(const IPoint& p) override { return note("button1Up", p); }
    bool button2Up(const IPoint& p) override { return note("button2Up", p); }
    bool mouseMoved(const IPoint& p) override {
        cursorDuringMove = canvas->widget()->cursor().shape();
        return note("mouseMoved", p);
    }

private:
    // Every operation funnels through here, so one message leaves exactly one name, one point and
    // one lock reading behind.
    bool note(const char* name, const IPoint& p) {
        called = name;
        point = p;
        heldDuringCall = currentThreadHolds(canvas->drawingMutex);
        return answer;
    }
};

// Swaps the canvas's current tool for a RecordingTool and gives the canvas a CanvasMouseHandler,
// so each sent message can be traced to the operation it reached.
class MouseRouting : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        auto owned = std::make_unique<RecordingTool>(canvas, canvas->objectList.get());
        tool = owned.get();
        // The canvas owns the tool; the raw pointer stays valid only until a test puts another
        // tool in this slot.
        canvas->tools[toolIndex] = std::move(owned);
        mouse = std::make_unique<CanvasMouseHandler>(canvas);
        mouse->handleEventsFor(canvas);
        // The pointer belongs to the window whose mouse message is handled.
        setPointerWindow(canvas);
    }
    // Undoes SetUp in reverse order: the pointer window and the handler go before the canvas they
    // refer to.
    void TearDown() override {
        setPointerWindow(nullptr);
        mouse.reset();
        CanvasFixture::TearDown();
    }

    // x and y travel as the two unsigned 16-bit halves of the event data; the result is whether
    // the canvas counted the message as handled.
    bool send(ULONG id, std::uint16_t x, std::uint16_t y) {
        IEvent event(canvas, id, IEventData(x, y));
        return canvas->dispatch(event);
    }

    // Holds drawingMutex in another thread, as a paint thread does, for the life of the object.
    class OtherHolder {
    public:
        // The constructor returns only once the thread has taken the mutex, so the caller can rely
        // on it being held elsewhere.
        explicit OtherHolder(HMTX mutex)
            : thread_([this, mutex] {
                  DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
                  held_ = true;
                  while (!done_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  DosReleaseMutexSem(mutex);
              }) {
            while (!held_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Setting done_ before the join lets the thread release the mutex, so it is free again
        // once the destructor returns.
        ~OtherHolder() {
            done_ = true;
            thread_.join();
        }

    private:
        // Atomic because the holder thread and the test thread read and write both flags.
        std::atomic<bool> held_{false}, done_{false};
        std::thread thread_;
    };

    // Whether a thread other than this one could take drawingMutex now.
    bool freeForOthers() {
        // The attempt runs on a fresh thread because the test thread may still hold the mutex, and
        // its own request would then succeed and prove nothing; a successful take is released at
        // once.
        APIRET rc = NO_ERROR;
        std::thread([&] {
            rc = DosRequestMutexSem(canvas->drawingMutex, SEM_IMMEDIATE_RETURN);
            if (rc == NO_ERROR) DosReleaseMutexSem(canvas->drawingMutex);
        }).join();
        return rc == NO_ERROR;
    }

    RecordingTool* tool = nullptr;
    std::unique_ptr<CanvasMouseHandler> mouse;
};

TEST_F(MouseRouting, EachMessageReachesItsOperation) {
    const struct {
        ULONG id;
        const char* operation;
    } cases[] = {
        {WM_MOUSEMOVE, "mouseMoved"},
        {WM_BUTTON1DOWN, "button1Down"},
        {WM_BUTTON1UP, "button1Up"},
        {WM_BUTTON1DBLCLK, "button1DoubleClick"},
        {WM_BUTTON2DOWN, "button2Down"},
        {WM_BUTTON2UP, "button2Up"},
        {WM_BUTTON2DBLCLK, "button2DoubleClick"},
        {WM_BUTTON1CLICK, "button1Click"},
        {WM_BUTTON2CLICK, "button2Click"},
    };
    // Both answers are tried, so the return value of send must follow the tool's answer and not be
    // fixed by the router.
    for (const bool answer : {true, false}) {
        tool->answer = answer;
        for (const auto& c : cases) {
            tool->called.clear();
            EXPECT_EQ(send(c.id, 100, 80), answer) << c.operation;
            EXPECT_EQ(tool->called, c.operation);
            EXPECT_EQ(tool->point, IPoint(100, 80)) << c.operation;
            EXPECT_TRUE(tool->heldDuringCall) << c.operation;
            EXPECT_FALSE(currentThreadHolds(canvas->drawingMutex)) << c.operation;
            EXPECT_TRUE(freeForOthers()) << c.operation;
        }
    }
}

// Window pixels are divided by the zoom and truncated: at 0.6, (600, 3) gives (1000, 5) and (1259,
// 100) gives 2098.3 and 166.7, hence (2098, 166).
TEST_F(MouseRouting, PositionInPictureUnits) {
    const struct {
        double zoom;
        std::uint16_t x, y;
        IPoint expected;
    } cases[] = {
        {1.0, 100, 80, {100, 80}},
        {0.6, 600, 3, {1000, 5}},
        {0.6, 1259, 100, {2098, 166}},
        // Both halves are unsigned: the top half never makes a negative y.
        {0.6, 0, 0xFFFF, {0, 109225}},
        {1.0, 0xFFFF, 0xFFFF, {65535, 65535}},
    };
    for (const auto& c : cases) {
        canvas->setZoom(c.zoom);
        send(WM_BUTTON1CLICK, c.x, c.y);
        EXPECT_EQ(tool->point, c.expected) << c.zoom << " (" << c.x << ", " << c.y << ")";
        // toModelPoint is checked on its own as well, so the conversion is tested apart from the
        // dispatch path.
        IEvent event(canvas, WM_BUTTON1CLICK, IEventData(c.x, c.y));
        EXPECT_EQ(mouse->toModelPoint(event), c.expected);
    }
}

// While another thread holds the mutex, each routed message returns true without reaching the
// tool, even with the tool's answer set to false, and a move sets the wait pointer.
TEST_F(MouseRouting, BusyCanvasDropsMessagesAndShowsTheWaitPointer) {
    canvas->widget()->setCursor(Qt::ArrowCursor);
    {
        OtherHolder holder(canvas->drawingMutex);
        EXPECT_TRUE(send(WM_MOUSEMOVE, 10, 10));
        EXPECT_EQ(canvas->widget()->cursor().shape(), Qt::WaitCursor);
        EXPECT_TRUE(send(WM_BUTTON1CLICK, 10, 10));
        tool->answer = false;
        EXPECT_TRUE(send(WM_BUTTON2CLICK, 10, 10)) << "a dropped message counts as handled";
        EXPECT_TRUE(tool->called.empty());
        // The other thread still holds it.
        EXPECT_NE(DosRequestMutexSem(canvas->drawingMutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
    }
    // The holder's scope has ended, so the mutex must be free before the next message is expected
    // to get through.
    EXPECT_TRUE(freeForOthers());
    // Free again: the next message reaches the tool.
    EXPECT_FALSE(send(WM_BUTTON1CLICK, 10, 10));
    EXPECT_EQ(tool->called, "button1Click");
}

TEST_F(MouseRouting, ToolPointerIsShownBeforeTheMove) {
    // The plain tools' pointer is the null handle: the pointer disappears over the canvas.
    canvas->widget()->setCursor(Qt::ArrowCursor);
    // A null pointer handle from the tool must come out as a blank cursor during the move, not
    // leave the arrow set above.
    ASSERT_FALSE(tool->mousePointer());
    send(WM_MOUSEMOVE, 5, 5);
    EXPECT_EQ(tool->cursorDuringMove, Qt::BlankCursor);
}

TEST_F(MouseRouting, UnroutedMessagesPassWithoutTheSemaphore) {
    // Held here once: an unrouted message must neither take nor give back a level.
    ASSERT_EQ(DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT), NO_ERROR);
    // Messages other than the nine mouse ones must leave the holder's lock level exactly as it
    // was.
    for (const ULONG id : {WM_PAINT, ULONG{0x0077} /* third button down */, ULONG{0x0079}, WM_COMMAND}) {
        EXPECT_FALSE(send(id, 1, 1)) << id;
        EXPECT_TRUE(currentThreadHolds(canvas->drawingMutex)) << id;
    }
    EXPECT_TRUE(tool->called.empty());
    DosReleaseMutexSem(canvas->drawingMutex);
    EXPECT_FALSE(currentThreadHolds(canvas->drawingMutex));
    // And with another thread holding it, an unrouted message is not swallowed.
    OtherHolder holder(canvas->drawingMutex);
    // Unlike a routed message on a busy canvas, an unrouted one still returns false while another
    // thread holds the mutex.
    EXPECT_FALSE(send(WM_PAINT, 1, 1));
}

TEST_F(MouseRouting, PlainToolLetsEveryMessageGoOn) {
    // The base DrawingTool answers false to each operation, so every message goes on unhandled,
    // and the mutex must be free again afterwards.
    canvas->tools[toolIndex] = std::make_unique<DrawingTool>(canvas, canvas->objectList.get());
    tool = nullptr;
    for (const ULONG id : {WM_MOUSEMOVE, WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON2DOWN,
                           WM_BUTTON2UP, WM_BUTTON2DBLCLK, WM_BUTTON1CLICK, WM_BUTTON2CLICK})
        EXPECT_FALSE(send(id, 3, 4)) << id;
    EXPECT_TRUE(freeForOthers());
}

TEST_F(MouseRouting, TheCurrentToolIsLookedUpForEveryMessage) {
    auto other = std::make_unique<RecordingTool>(canvas, canvas->objectList.get());
    RecordingTool* second = other.get();
    // Slot 6 gets a second recorder; changing toolIndex between the two sends proves the router
    // reads the current tool again for each message.
    canvas->tools[6] = std::move(other);
    send(WM_BUTTON1CLICK, 1, 1);
    toolIndex = 6;
    send(WM_BUTTON2CLICK, 2, 2);
    EXPECT_EQ(tool->called, "button1Click");
    EXPECT_EQ(second->called, "button2Click");
}

// A tool that, like a text tool asking for its text, lets paint messages arrive inside its click.
class PaintingInsideTool : public DrawingTool {
public:
    using DrawingTool::DrawingTool;
    // Stays at -1 unless the click ran.
    std::int32_t threadsDuringClick = -1;
    // Runs while the router holds drawingMutex: the paint is dispatched inside the click, then the
    // paint thread count is read under its own mutex.
    bool button1Click(const IPoint&) override {
        IPaintEvent event(canvas, IRectangle(0, 0, 50, 50), IPresSpaceHandle());
        canvas->dispatch(event);
        DosRequestMutexSem(canvas->threadCountMutex, SEM_INDEFINITE_WAIT);
        threadsDuringClick = paintThreadCount;
        DosReleaseMutexSem(canvas->threadCountMutex);
        return true;
    }
};

TEST_F(MouseRouting, PaintsArrivingInsideAToolOperationStartWhenItEnds) {
    showSmallPage();
    ShowRaster = 0;
    addProbe({10, 10, 20, 20});
    auto owned = std::make_unique<PaintingInsideTool>(canvas, canvas->objectList.get());
    PaintingInsideTool* painting = owned.get();
    canvas->tools[toolIndex] = std::move(owned);
    EXPECT_TRUE(send(WM_BUTTON1CLICK, 1, 1));
    // No paint thread started during the click; the single probe draw after waitForPaintThreads
    // shows the paint was put off until the click ended, not lost.
    EXPECT_EQ(painting->threadsDuringClick, 0);
    waitForPaintThreads();
    EXPECT_EQ(probeLog.drawColours.size(), 1u) << "the repaint put off during the click has run";
}

}  // namespace
