// Windows as the program sees them: handler order, synchronous resizing, events across threads,
// geometry with the origin at the lower left, showing, and auto-deletion.
#include <gtest/gtest.h>

#include <QWidget>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/core/IString.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/IResizeEvent.h"
#include "platform/gui/IViewPort.h"
#include "platform/gui/ResizeHandler.h"

namespace {

// Every handler in these tests filters on this id, so other messages the canvas receives do not
// show up in the logs.
constexpr ULONG kTestEvent = WM_USER + 1;

// A canvas whose default processing leaves a mark in a log.
class LoggingCanvas : public ICanvas {
public:
    // The log is not owned. The tests declare it before the canvas, so it outlives the canvas.
    LoggingCanvas(std::vector<std::string>* log) : ICanvas(1, nullptr, nullptr), log_(log) {}

protected:
    // Reached only after every handler has declined; it logs and then chains to ICanvas so that
    // normal processing of the event still happens.
    bool defaultProcedure(IEvent& event) override {
        if (event.eventId() == kTestEvent) log_->push_back("default");
        return ICanvas::defaultProcedure(event);
    }

private:
    std::vector<std::string>* log_;
};

class SizeLog : public ResizeHandler {
public:
    std::vector<ISize> sizes;
    std::function<void(const ISize&)> onResize;

protected:
    // Returns false, so later handlers and the default processing still see every resize.
    bool handleResize(IResizeEvent& event) override {
        sizes.push_back(event.resizeEventNewSize());
        if (onResize) onResize(event.resizeEventNewSize());
        return false;
    }
};

using WindowEventsTest = GuiTest;

struct OrderCase {
    // Handler i is named 'A' + i and attached in that order, so index 2 is "C", the newest.
    int consumer;  // index of the handler that returns true, -1 for none
    std::vector<std::string> expected;
};

// The newest handler runs first. Traced for consumer 1: C logs and returns false, B logs and
// returns true, and neither A nor the default runs.
TEST_F(WindowEventsTest, HandlersSeeEventsNewestFirstUntilOneReturnsTrueThenTheDefault) {
    const OrderCase cases[] = {
        {-1, {"C", "B", "A", "default"}},
        {2, {"C"}},
        {1, {"C", "B"}},
        {0, {"C", "B", "A"}},
    };
    for (const OrderCase& c : cases) {
        std::vector<std::string> log;
        LoggingCanvas window(&log);
        std::vector<std::unique_ptr<FunctionHandler>> handlers;
        for (int i = 0; i < 3; ++i) {
            const std::string name(1, char('A' + i));
            // name and i are captured by value because they change with each pass; log and c are
            // captured by reference and outlive the dispatch.
            handlers.push_back(std::make_unique<FunctionHandler>([&log, name, i, &c](IEvent& e) {
                if (e.eventId() != kTestEvent) return false;
                log.push_back(name);
                return i == c.consumer;
            }));
            // handlers is declared after window, so at the end of each pass the handlers are
            // destroyed before the canvas.
            handlers.back()->handleEventsFor(&window);
        }
        window.sendEvent(kTestEvent);
        EXPECT_EQ(log, c.expected) << "consumer " << c.consumer;
    }
}

// Traced: A, B and C are attached and A a second time, then B is detached and C deleted, which
// leaves only A plus the default.
TEST_F(WindowEventsTest, DetachedDeletedAndTwiceAttachedHandlers) {
    std::vector<std::string> log;
    LoggingCanvas window(&log);
    auto make = [&](const std::string& name) {
        return std::make_unique<FunctionHandler>([&log, name](IEvent& e) {
            if (e.eventId() == kTestEvent) log.push_back(name);
            return false;
        });
    };
    auto a = make("A"), b = make("B"), c = make("C");
    a->handleEventsFor(&window);
    b->handleEventsFor(&window);
    a->handleEventsFor(&window);  // already attached: keeps its place, no second call
    c->handleEventsFor(&window);
    b->stopHandlingEventsFor(&window);
    c.reset();  // a deleted handler leaves the window
    window.sendEvent(kTestEvent);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "default"}));
}

// newer runs first and detaches older before older's turn, so older is never called for this
// event.
TEST_F(WindowEventsTest, HandlerDetachingAnotherDuringDispatchIsSkipped) {
    std::vector<std::string> log;
    LoggingCanvas window(&log);
    FunctionHandler older([&](IEvent& e) {
        if (e.eventId() == kTestEvent) log.push_back("older");
        return false;
    });
    FunctionHandler newer([&](IEvent& e) {
        if (e.eventId() != kTestEvent) return false;
        log.push_back("newer");
        older.stopHandlingEventsFor(&window);
        return false;
    });
    older.handleEventsFor(&window);
    newer.handleEventsFor(&window);
    window.sendEvent(kTestEvent);
    EXPECT_EQ(log, (std::vector<std::string>{"newer", "default"}));
}

// Checked once hidden and once shown; the size is expected straight after windowSizeTo, with no
// event processing in between.
TEST_F(WindowEventsTest, WindowSizeToRunsResizeHandlersBeforeItReturnsShownOrHidden) {
    for (const bool shown : {false, true}) {
        ICanvas window(1, nullptr, nullptr, onDesktop(50, 40));
        SizeLog handler;
        handler.handleEventsFor(&window);
        if (shown) showOnScreen(window.widget());
        window.windowSizeTo(ISize(200, 100));
        EXPECT_EQ(handler.sizes, std::vector<ISize>{ISize(200, 100)}) << "shown " << shown;
        EXPECT_EQ(window.windowSize(), ISize(200, 100));
        window.windowSizeTo(ISize(200, 100));  // no change, no event
        window.show();
        // A hidden widget can hold a resize event until it is shown, so events are processed here
        // to prove it does not count twice.
        processEventsFor(30);  // a hidden widget's pending Qt resize event arrives now: not a second one
        EXPECT_EQ(handler.sizes.size(), 1u) << "shown " << shown;
    }
}

TEST_F(WindowEventsTest, ViewPortResizedToNothingAndBackFromItsOwnResizeHandler) {
    // The view port's resize handler lays it out again by sizing it to (0, 0) and back; each size
    // reaches the handler, nested, and the view port ends at the size it was given.
    IViewPort viewPort(2, nullptr, nullptr, onDesktop(300, 200));
    ICanvas canvas(3, &viewPort, &viewPort);
    canvas.windowSizeTo(ISize(1000, 800));
    SizeLog handler;
    bool relayingOut = false;
    handler.onResize = [&](const ISize& s) {
        // The guard stops the nested windowSizeTo calls from starting another relayout inside this
        // one, which would never end.
        if (relayingOut) return;
        relayingOut = true;
        viewPort.windowSizeTo(ISize(0, 0));
        viewPort.windowSizeTo(s);
        relayingOut = false;
    };
    handler.handleEventsFor(&viewPort);
    showOnScreen(viewPort.widget());
    // Showing may already have produced resizes, and those are not part of the sequence under
    // test.
    handler.sizes.clear();
    viewPort.windowSizeTo(ISize(320, 240));
    EXPECT_EQ(handler.sizes, (std::vector<ISize>{ISize(320, 240), ISize(0, 0), ISize(320, 240)}));
    EXPECT_EQ(viewPort.windowSize(), ISize(320, 240));
    // Resizing the view port, even down to (0, 0), leaves the canvas inside it at its own size.
    EXPECT_EQ(canvas.windowSize(), ISize(1000, 800));
}

TEST_F(WindowEventsTest, PostedEventsArriveLaterInTheUserInterfaceThreadInOrder) {
    std::vector<std::string> log;
    LoggingCanvas window(&log);
    struct Seen {
        ULONG id;
        LONG p1;
        void* p2;
        std::thread::id thread;
    };
    std::vector<Seen> seen;
    FunctionHandler handler([&](IEvent& e) {
        // Returning true for these ids keeps them from the default processing, and lower ids pass
        // through untouched.
        if (e.eventId() < WM_USER) return false;
        seen.push_back(
            {e.eventId(), e.parameter1().asLong(), e.parameter2().asPointer(), std::this_thread::get_id()});
        return true;
    });
    handler.handleEventsFor(&window);
    IString text("shown later");
    // text stays alive on this thread's stack, and only its address travels with the event.
    std::thread worker([&] {
        window.windowPostEvent(7500, -25, -3);
        window.windowPostEvent(7501, 0, &text);
    });
    worker.join();
    // Checked after join, so both posts have finished, yet no handler ran on the worker.
    EXPECT_TRUE(seen.empty());  // queued, not dispatched by the posting thread
    ASSERT_TRUE(processEventsUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0].id, 7500u);
    EXPECT_EQ(seen[0].p1, -25);
    EXPECT_EQ(seen[1].id, 7501u);
    EXPECT_EQ(seen[1].p2, &text);  // an address comes back whole
    for (const Seen& s : seen) EXPECT_EQ(s.thread, std::this_thread::get_id());
}

TEST_F(WindowEventsTest, WorkerThreadWindowCallsRunInTheUserInterfaceThreadBeforeTheyReturn) {
    ICanvas window(1, nullptr, nullptr, onDesktop(50, 40));
    std::thread::id handledIn;
    std::atomic<int> resizes = 0;
    FunctionHandler handler([&](IEvent& e) {
        if (e.eventId() == WM_SIZE) ++resizes;
        if (e.eventId() != kTestEvent) return false;
        handledIn = std::this_thread::get_id();
        e.setResult(42);
        return true;
    });
    handler.handleEventsFor(&window);
    std::atomic<bool> done = false;
    IEventData result;
    int resizesSeenByWorker = -1;
    ISize sizeSeenByWorker;
    std::thread worker([&] {
        result = window.sendEvent(kTestEvent, 1, 2);
        window.windowSizeTo(ISize(120, 90));
        resizesSeenByWorker = resizes;
        sizeSeenByWorker = window.windowSize();
        done = true;
    });
    // The worker's calls wait for this thread, so it must process events until they are done, or
    // the worker would stay blocked.
    ASSERT_TRUE(processEventsUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result.asUnsignedLong(), 42u);
    EXPECT_EQ(handledIn, std::this_thread::get_id());
    // The worker already sees one resize and the new size as soon as windowSizeTo returns.
    EXPECT_EQ(resizesSeenByWorker, 1);
    EXPECT_EQ(sizeSeenByWorker, ISize(120, 90));
}

// Traced: in a 300 by 200 parent, the rectangle with left 10, bottom 20, right 60 and top 50 is 50
// wide and 30 high, and its Qt top is 200 - 50 = 150.
TEST_F(WindowEventsTest, RectanglesAndMovesCountFromTheParentsLowerLeftCorner) {
    ICanvas parent(1, nullptr, nullptr, onDesktop(300, 200));
    ICanvas child(2, &parent, &parent, IRectangle(10, 20, 60, 50));
    EXPECT_EQ(child.windowRect(), IRectangle(10, 20, 60, 50));
    EXPECT_EQ(child.widget()->geometry(), QRect(10, 150, 50, 30));  // Qt counts from the top
    child.windowMoveTo(IPoint(30, 0));
    EXPECT_EQ(child.windowRect(), IRectangle(30, 0, 80, 30));
    // After the move to y 0, Qt's top is 200 - 30 = 170, and QRect::bottom is top + height - 1 =
    // 199.
    EXPECT_EQ(child.widget()->geometry().bottom(), 199);
    EXPECT_EQ(child.windowOwner(), &parent);
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_EQ(child.id(), 2u);
}

// isShowing needs the parent shown, the window itself visible, a nonzero size, and a position
// inside the parent, and each condition is broken in turn here.
TEST_F(WindowEventsTest, ShowingNeedsVisibilityOfWindowAndAncestorsAndSomeArea) {
    ICanvas parent(1, nullptr, nullptr, onDesktop(300, 200));
    ICanvas child(2, &parent, &parent, IRectangle(0, 0, 100, 34));
    EXPECT_FALSE(child.isShowing());  // the parent is not shown yet
    showOnScreen(parent.widget());
    EXPECT_TRUE(child.isShowing());
    child.hide();
    EXPECT_FALSE(child.isShowing());
    child.show();
    EXPECT_TRUE(child.isShowing());
    child.windowSizeTo(ISize(0, 34));
    EXPECT_FALSE(child.isShowing());
    child.windowSizeTo(ISize(100, 34));
    child.windowMoveTo(IPoint(400, 0));  // outside the parent
    EXPECT_FALSE(child.isShowing());
}

TEST_F(WindowEventsTest, MarkedWindowObjectsGoWithTheirWidgetsOthersStay) {
    struct Tracked : ICanvas {
        Tracked(IWindow* parent, bool* gone) : ICanvas(9, parent, parent), gone_(gone) {}
        ~Tracked() override { *gone_ = true; }
        bool* gone_;
    };
    bool markedGone = false, unmarkedGone = false;
    auto* parent = new ICanvas(1, nullptr, nullptr, onDesktop(100, 100));
    auto* marked = new Tracked(parent, &markedGone);
    // Only this object is marked; the stack object below is not, and deleting it through its
    // parent would be wrong.
    marked->setAutoDeleteObject();
    Tracked unmarked(parent, &unmarkedGone);
    delete parent;
    EXPECT_TRUE(markedGone);
    EXPECT_FALSE(unmarkedGone);
    // The unmarked object survives its parent's deletion but loses both its widget and its parent.
    EXPECT_EQ(unmarked.widget(), nullptr);
    EXPECT_EQ(unmarked.parent(), nullptr);
    unmarked.windowSizeTo(ISize(5, 5));  // harmless without a widget
}

}  // namespace
