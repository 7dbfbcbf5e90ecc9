// Mouse input through Qt's real input path becomes the nine mouse messages, with the position packed
// x low, y high, counted from the window's lower left; and the pointer calls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QCursor>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/IPointerHandle.h"
#include "platform/gui/IViewPort.h"

// Qt's own entry for window-system mouse input, the one its test library drives.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {

// x and y are the two numbers packed in parameter1. The defaulted == lets whole sequences be
// compared, and << prints the id in hex in failure messages.
struct Message {
    ULONG id;
    int x, y;
    friend bool operator==(const Message&, const Message&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Message& m) {
        return os << std::hex << "0x" << m.id << std::dec << '(' << m.x << ", " << m.y << ')';
    }
};

enum class Act { Press, Release, Move };
struct Step {
    Act act;
    Qt::MouseButton button;
    int x, y;  // Qt coordinates, top-left origin
    // Added to the running clock before the event is sent, so Qt's double-click detection sees
    // these gaps.
    int ms;    // time since the previous step
};

constexpr int kHeight = 100;
// The window's lower-left y of a Qt row.
constexpr int up(int qtY) { return kHeight - 1 - qtY; }

class WindowMouseTest : public GuiTest {
protected:
    void SetUp() override {
        window_ = std::make_unique<ICanvas>(5005, nullptr, nullptr, onDesktop(200, kHeight));
        handler_ = std::make_unique<FunctionHandler>([this](IEvent& e) {
            const ULONG id = e.eventId();
            // Logs the ids in this range plus the two click messages, then returns onMessage_'s
            // answer, or false when none is set.
            if ((id >= WM_MOUSEMOVE && id <= WM_BUTTON2DBLCLK) || id == WM_BUTTON1CLICK ||
                id == WM_BUTTON2CLICK)
                log_.push_back({id, e.parameter1().number1(), e.parameter1().number2()});
            return onMessage_ ? onMessage_(e) : false;
        });
        handler_->handleEventsFor(window_.get());
        showOnScreen(window_->widget());
        // Drops whatever showing the window produced, so each test starts with an empty log.
        log_.clear();
    }

    // The window system's events reach Qt through qt_handleMouseEvent, and the queue is drained at
    // the end so that anything Qt posts in reply is logged before the caller checks.
    void run(const std::vector<Step>& steps) {
        QWindow* w = window_->widget()->windowHandle();
        // held is local to one call, so a button left pressed in one run is not carried into the
        // next.
        Qt::MouseButtons held;
        for (const Step& s : steps) {
            clock_ += s.ms;
            const QPointF local(s.x, s.y);
            const QPointF global = w->mapToGlobal(local);
            switch (s.act) {
                case Act::Press:
                    // The button is added before the press is sent and removed before the release,
                    // so each event carries the button state after the change.
                    held |= s.button;
                    qt_handleMouseEvent(w, local, global, held, s.button, QEvent::MouseButtonPress, {},
                                        clock_);
                    break;
                case Act::Release:
                    held &= ~Qt::MouseButtons(s.button);
                    qt_handleMouseEvent(w, local, global, held, s.button, QEvent::MouseButtonRelease, {},
                                        clock_);
                    break;
                case Act::Move:
                    qt_handleMouseEvent(w, local, global, held, Qt::NoButton, QEvent::MouseMove, {}, clock_);
                    break;
            }
        }
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ICanvas> window_;
    std::unique_ptr<FunctionHandler> handler_;
    std::function<bool(IEvent&)> onMessage_;
    std::vector<Message> log_;
    // Each test's gestures start long after the last one, so that no two are taken for a double click.
    static inline int clock_ = 1000000;
};

struct MouseCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Message> expected;
};

TEST_F(WindowMouseTest, QtInputBecomesTheMessageSequence) {
    // Both values are read from Qt, so the cases follow whatever drag distance and double-click
    // time the platform sets.
    const int drag = QApplication::startDragDistance();
    const int interval = QApplication::doubleClickInterval();
    // In the double-click case the second press, 20 ms after the release at the same spot, arrives
    // as WM_BUTTON1DBLCLK instead of a down and brings no second click. A move of exactly the drag
    // distance suppresses the click, and one pixel less does not. In the corners case the first
    // move goes to where the pointer already is, so only two moves are logged.
    const MouseCase cases[] = {
        {"click",
         {{Act::Press, Qt::LeftButton, 10, 20, 0}, {Act::Release, Qt::LeftButton, 10, 20, 50}},
         {{WM_BUTTON1DOWN, 10, up(20)}, {WM_BUTTON1UP, 10, up(20)}, {WM_BUTTON1CLICK, 10, up(20)}}},
        {"double click: click, then double click in place of the second press",
         {{Act::Press, Qt::LeftButton, 30, 40, 0},
          {Act::Release, Qt::LeftButton, 30, 40, 20},
          {Act::Press, Qt::LeftButton, 30, 40, 20},
          {Act::Release, Qt::LeftButton, 30, 40, 20}},
         {{WM_BUTTON1DOWN, 30, up(40)},
          {WM_BUTTON1UP, 30, up(40)},
          {WM_BUTTON1CLICK, 30, up(40)},
          {WM_BUTTON1DBLCLK, 30, up(40)},
          {WM_BUTTON1UP, 30, up(40)}}},
        {"two clicks further apart than the double-click time",
         {{Act::Press, Qt::LeftButton, 30, 40, 0},
          {Act::Release, Qt::LeftButton, 30, 40, 10},
          {Act::Press, Qt::LeftButton, 30, 40, interval + 50},
          {Act::Release, Qt::LeftButton, 30, 40, 10}},
         {{WM_BUTTON1DOWN, 30, up(40)},
          {WM_BUTTON1UP, 30, up(40)},
          {WM_BUTTON1CLICK, 30, up(40)},
          {WM_BUTTON1DOWN, 30, up(40)},
          {WM_BUTTON1UP, 30, up(40)},
          {WM_BUTTON1CLICK, 30, up(40)}}},
        {"a drag gives no click",
         {{Act::Press, Qt::LeftButton, 10, 20, 0},
          {Act::Move, Qt::NoButton, 10 + drag, 20, 30},
          {Act::Release, Qt::LeftButton, 10 + drag, 20, 30}},
         {{WM_BUTTON1DOWN, 10, up(20)},
          {WM_MOUSEMOVE, 10 + drag, up(20)},
          {WM_BUTTON1UP, 10 + drag, up(20)}}},
        {"a move shorter than the drag distance still clicks",
         {{Act::Press, Qt::LeftButton, 10, 20, 0},
          {Act::Move, Qt::NoButton, 10 + drag - 1, 20, 30},
          {Act::Release, Qt::LeftButton, 10 + drag - 1, 20, 30}},
         {{WM_BUTTON1DOWN, 10, up(20)},
          {WM_MOUSEMOVE, 10 + drag - 1, up(20)},
          {WM_BUTTON1UP, 10 + drag - 1, up(20)},
          {WM_BUTTON1CLICK, 10 + drag - 1, up(20)}}},
        {"button 2 click and double click",
         {{Act::Press, Qt::RightButton, 199, 0, 0},
          {Act::Release, Qt::RightButton, 199, 0, 20},
          {Act::Press, Qt::RightButton, 199, 0, 20},
          {Act::Release, Qt::RightButton, 199, 0, 20}},
         {{WM_BUTTON2DOWN, 199, 99},
          {WM_BUTTON2UP, 199, 99},
          {WM_BUTTON2CLICK, 199, 99},
          {WM_BUTTON2DBLCLK, 199, 99},
          {WM_BUTTON2UP, 199, 99}}},
        {"moves without a button, to the corners",
         {{Act::Move, Qt::NoButton, 100, 50, 0},
          {Act::Move, Qt::NoButton, 0, 99, 10},
          {Act::Move, Qt::NoButton, 199, 0, 10}},
         {{WM_MOUSEMOVE, 0, 0}, {WM_MOUSEMOVE, 199, 99}}},
        {"the middle button gives nothing",
         {{Act::Press, Qt::MiddleButton, 10, 10, 0}, {Act::Release, Qt::MiddleButton, 10, 10, 10}},
         {}},
        {"released outside the window: the up belongs elsewhere",
         {{Act::Press, Qt::LeftButton, 190, 50, 0},
          {Act::Move, Qt::NoButton, 250, 50, 10},
          {Act::Release, Qt::LeftButton, 250, 50, 10}},
         {{WM_BUTTON1DOWN, 190, up(50)}}},
    };
    for (const MouseCase& c : cases) {
        // The pointer gets to where the gesture starts first, as a hand moves it there.
        clock_ += 10 * interval;
        run({{Act::Move, Qt::NoButton, c.steps.front().x, c.steps.front().y, 0}});
        // The positioning move is not part of the expected sequence.
        log_.clear();
        run(c.steps);
        EXPECT_EQ(log_, c.expected) << c.name;
    }
}

TEST_F(WindowMouseTest, WindowSetPointerActsOnTheWindowUnderTheMouse) {
    struct PointerCase {
        IPointerHandle handle;
        Qt::CursorShape shape;
    };
    const PointerCase cases[] = {
        {WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 7000), Qt::BlankCursor},
        {WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, false), Qt::WaitCursor},
        {WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false), Qt::ArrowCursor},
        {IPointerHandle(), Qt::BlankCursor},
    };
    int x = 5;
    for (const PointerCase& c : cases) {
        onMessage_ = [&](IEvent& e) {
            if (e.eventId() == WM_MOUSEMOVE) {
                IPointerHandle copy = c.handle;  // a copy, released after use, as the router does
                WinSetPointer(HWND_DESKTOP, copy);
            }
            return true;
        };
        clock_ += 1000;
        // Traced: x goes 10, 15, 20, 25, one new place for each case.
        run({{Act::Move, Qt::NoButton, x += 5, 5, 0}});  // a new place each time: Qt drops still moves
        EXPECT_EQ(window_->widget()->cursor().shape(), c.shape);
    }
    EXPECT_TRUE(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 7000).isNull());
    // An unknown system pointer id gives a null handle.
    EXPECT_TRUE(WinQuerySysPointer(HWND_DESKTOP, 99, false).isNull());
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, false).systemPointer(), SPTR_WAIT);
}

// A page scrolled under a resting pointer moves the pointer over the page: the canvas hears of it as a
// pointer move that no input event brought, and which reaches it only where real input would.
class WindowMadeUpMoveTest : public GuiTest {};

TEST_F(WindowMadeUpMoveTest, AScrollMovesThePointerOnlyOnACanvasThatTakesInput) {
    IViewPort viewPort(5004, nullptr, nullptr, onDesktop(300, 200));
    // The canvas is marked for auto deletion and goes with the view port's widget, so the test
    // never deletes it.
    auto* canvas = new ICanvas(5005, &viewPort, &viewPort);
    canvas->setAutoDeleteObject();
    canvas->windowSizeTo(ISize(2000, 2000));
    int moves = 0;
    FunctionHandler counter([&](IEvent& e) {
        if (e.eventId() == WM_MOUSEMOVE) ++moves;
        return false;
    });
    counter.handleEventsFor(canvas);
    showOnScreen(viewPort.widget());
    auto* area = static_cast<QScrollArea*>(viewPort.widget());
    // The pointer rests at the middle of the visible part of the page.
    QCursor::setPos(area->viewport()->mapToGlobal(area->viewport()->rect().center()));

    const struct {
        const char* name;
        // Puts up what blocks the window's input, if anything; what it returns takes it down.
        std::function<std::function<void()>()> block;
        bool heard;
    } cases[] = {
        {"nothing in the way", [] { return [] {}; }, true},
        {"a modal dialog elsewhere on the screen",
         [] {
             // shared_ptr lets the returned unblock function keep the dialog alive until it hides
             // it. The dialog is destroyed when that function goes out of scope at the end of the
             // pass.
             auto dialog = std::make_shared<QWidget>();
             dialog->setWindowModality(Qt::ApplicationModal);
             dialog->setGeometry(500, 400, 120, 80);
             showOnScreen(dialog.get());
             EXPECT_EQ(QApplication::activeModalWidget(), dialog.get());
             return [dialog] { dialog->hide(); };
         },
         false},
        {"the window disabled",
         [&] {
             // Disabling the view port also disables the canvas inside it.
             viewPort.enable(false);
             return [&] { viewPort.enable(true); };
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<void()> unblock = c.block();
        // The pointer rests over the page; what the window system said of it before is over.
        ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), canvas->widget());
        // Lets earlier pointer traffic settle, so only a move caused by the scroll is counted.
        processEventsFor(100);
        moves = 0;
        const QPoint before = canvas->widget()->pos();
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + 37);
        ASSERT_NE(canvas->widget()->pos(), before) << "the page did not scroll";
        // The move from the scroll may come later than setValue, so it is waited for for up to
        // 5000 ms; the blocked cases wait 300 ms and must see none.
        if (c.heard)
            EXPECT_TRUE(processEventsUntil([&] { return moves > 0; }, 5000));
        else {
            processEventsFor(300);
            EXPECT_EQ(moves, 0);
        }
        unblock();
        processEventsFor(50);
    }
}

}  // namespace
