// Closing a frame: every kind of close request reaches frameClosing once, the frame stays open unless the
// library's default closing runs, a main frame saves the application's state once while it can still be
// queried, and the message loop ends with it, passing on a handler's exception. Modal frames return
// their result.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "GuiTestSupport.h"
#include "platform/core/IException.h"
#include "platform/gui/CommandHandler.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/ICurrentApplication.h"
#include "platform/gui/IFrameEvent.h"
#include "platform/gui/IFrameHandler.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/WindowWidget.h"

namespace {

// Also false once the widget is gone, which happens after deferred deletion of a closed frame.
bool shown(const IWindow& w) { return w.widget() && w.widget()->isVisible(); }

// Attaches to the frame in its constructor; with keepOpen it answers true without calling
// defaultClosing, and the frame stays open.
class Closer : public IFrameHandler {
public:
    explicit Closer(IFrameWindow* frame) : frame_(frame) { handleEventsFor(frame); }
    int closings = 0;
    int saves = 0;
    bool keepOpen = true;
    // Recorded inside saveApplicationState to prove the state is saved while the frame is still
    // shown and in place.
    bool visibleWhenSaved = false;
    IRectangle rectWhenSaved;

protected:
    bool frameClosing(IFrameEvent&) override {
        ++closings;
        return keepOpen ? true : frame_->defaultClosing();
    }
    bool saveApplicationState(IFrameEvent&) override {
        ++saves;
        visibleWhenSaved = shown(*frame_);
        rectWhenSaved = frame_->frameRect();
        return false;
    }

private:
    IFrameWindow* frame_;
};

// Left, bottom, right, top in desktop pixels counted from the lower left.
const IRectangle kPlaced(100, 100, 500, 400);

class FrameClosingTest : public GuiTest {
protected:
    void SetUp() override {
        frame_ = std::make_unique<IFrameWindow>(5000);
        frame_->frameMoveSizeTo(kPlaced);
        closer_ = std::make_unique<Closer>(frame_.get());
        showOnScreen(frame_->widget());
    }
    // The handler goes before the frame it is attached to.
    void TearDown() override {
        closer_.reset();
        frame_.reset();
    }
    std::unique_ptr<IFrameWindow> frame_;
    std::unique_ptr<Closer> closer_;
};

struct Request {
    const char* name;
    std::function<void(IFrameWindow&)> ask;
};
// Three routes to a close: IFrameWindow::close, the system command SC_CLOSE, and QWidget::close as
// the window manager would call it.
const Request kRequests[] = {
    {"WM_CLOSE", [](IFrameWindow& f) { f.close(); }},
    {"the system menu's Close", [](IFrameWindow& f) { f.sendEvent(WM_SYSCOMMAND, IEventData(SC_CLOSE)); }},
    {"the window manager's close button", [](IFrameWindow& f) { f.widget()->close(); }},
};

TEST_F(FrameClosingTest, EveryCloseRequestAsksOnceAndTheFrameStaysWhenTheHandlerKeepsIt) {
    for (const Request& r : kRequests) {
        const int before = closer_->closings;
        r.ask(*frame_);
        // Lets any posted work of the request run before counting.
        processEventsFor(20);
        EXPECT_EQ(closer_->closings, before + 1) << r.name;
        EXPECT_TRUE(shown(*frame_)) << r.name;
    }
    EXPECT_EQ(closer_->saves, 0);
    EXPECT_TRUE(IFrameWindow::anyMainFrameOpen());
}

// Each route needs a fresh frame because the previous one is closed; the counts are checked right
// after the request, with no event processing in between.
TEST_F(FrameClosingTest, DefaultClosingSavesTheStateOnceWhileTheFrameCanBeQueriedThenCloses) {
    for (const Request& r : kRequests) {
        TearDown();
        SetUp();
        closer_->keepOpen = false;
        r.ask(*frame_);
        EXPECT_EQ(closer_->closings, 1) << r.name;
        EXPECT_EQ(closer_->saves, 1) << r.name;
        EXPECT_TRUE(closer_->visibleWhenSaved) << r.name;
        EXPECT_EQ(closer_->rectWhenSaved, kPlaced) << r.name;
        EXPECT_FALSE(shown(*frame_)) << r.name;
        EXPECT_FALSE(IFrameWindow::anyMainFrameOpen()) << r.name;
        // Another request after closing saves nothing again.
        frame_->close();
        EXPECT_EQ(closer_->saves, 1) << r.name;
        // The frame's window goes, with it the windows marked for auto-deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frame_->widget(), nullptr) << r.name;
        // A closed frame takes no part in saving application states again.
        IFrameWindow::saveApplicationStates();
        EXPECT_EQ(closer_->saves, 1) << r.name;
    }
}

// An auto-delete child survives the close request itself and is deleted with the frame's widget,
// after which the frame has no client.
TEST_F(FrameClosingTest, TheChildWindowsMarkedForAutoDeletionGoWithTheClosedFrame) {
    struct Child : IWindow {
        Child(IFrameWindow* frame, bool* gone) : gone_(gone) {
            attachWidget(new WindowWidget<QWidget>(this), 1, frame, frame, IRectangle());
            setAutoDeleteObject();
        }
        ~Child() override { *gone_ = true; }
        bool* gone_;
    };
    bool gone = false;
    frame_->setClient(new Child(frame_.get(), &gone));
    closer_->keepOpen = false;
    frame_->close();
    EXPECT_FALSE(gone);  // not inside the close request
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone);
    EXPECT_EQ(frame_->client(), nullptr);
}

// Without a frame handler the system command reaches the command handler; left unhandled, the frame
// closes by default.
TEST_F(FrameClosingTest, AnUnhandledSystemCloseClosesTheFrameByDefault) {
    // Removing the frame handler leaves the close to the other handlers; both below return false
    // so the event goes on to the default.
    closer_.reset();
    int systemCommands = 0;
    FunctionHandler commands([&](IEvent& e) {
        if (e.eventId() == WM_SYSCOMMAND && e.parameter1().number1() == SC_CLOSE) ++systemCommands;
        return false;
    });
    int saves = 0;
    FunctionHandler saving([&](IEvent& e) {
        if (e.eventId() == WM_SAVEAPPLICATION) ++saves;
        return false;
    });
    commands.handleEventsFor(frame_.get());
    saving.handleEventsFor(frame_.get());
    frame_->widget()->close();
    EXPECT_EQ(systemCommands, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(shown(*frame_));
}

// The owned frame closes at 10 ms and the main frame at 60 ms; run must still be running between
// the two and return after the second.
TEST_F(FrameClosingTest, TheMessageLoopRunsUntilTheMainFrameClosesAndAnOwnedFrameDoesNotEndIt) {
    closer_->keepOpen = false;
    IFrameWindow owned(5001, frame_.get());
    owned.show();
    bool runningAfterOwnedClosed = false;
    QTimer::singleShot(10, [&] { owned.widget()->close(); });
    QTimer::singleShot(60, [&] {
        runningAfterOwnedClosed = ICurrentApplication::current().isRunning() && !shown(owned);
        frame_->widget()->close();
    });
    ICurrentApplication::current().run();
    EXPECT_TRUE(runningAfterOwnedClosed);
    EXPECT_EQ(closer_->closings, 1);
    EXPECT_EQ(closer_->saves, 1);
    EXPECT_FALSE(ICurrentApplication::current().isRunning());
    // With no main frame open, the loop has nothing to wait for.
    ICurrentApplication::current().run();
    EXPECT_EQ(closer_->saves, 1);
}

class Failing : public CommandHandler {
protected:
    bool command(ICommandEvent& e) override {
        // Only command 6111 throws; any other command goes unhandled.
        if (e.commandId() == 6111) throw IException("the handler failed", "IInvalidRequest");
        return false;
    }
};

TEST_F(FrameClosingTest, AnExceptionFromAHandlerEndsTheLoopAndComesOutOfRun) {
    Failing failing;
    failing.handleEventsFor(frame_.get());
    // Posted, not sent, so the handler runs, and throws, inside run.
    frame_->windowPostEvent(WM_COMMAND, IEventData(6111));
    bool loopEnded = false;
    try {
        ICurrentApplication::current().run();
    } catch (const IException& e) {
        loopEnded = true;
        EXPECT_EQ(e.name(), "IInvalidRequest");
        EXPECT_EQ(e.text(), "the handler failed");
    }
    EXPECT_TRUE(loopEnded);
    // A failure is no orderly end: nothing is saved, the frame stays as it was.
    EXPECT_EQ(closer_->saves, 0);
    EXPECT_EQ(closer_->closings, 0);
    EXPECT_TRUE(shown(*frame_));
    // Nothing is left over for the next run.
    closer_->keepOpen = false;
    QTimer::singleShot(10, [&] { frame_->close(); });
    EXPECT_NO_THROW(ICurrentApplication::current().run());
    EXPECT_EQ(closer_->saves, 1);
}

TEST_F(FrameClosingTest, AModalFrameReturnsTheResultItWasDismissedWith) {
    struct Case {
        const char* name;
        std::function<void(IFrameWindow&)> end;
        unsigned long result;
    };
    // A close by the window manager counts as DID_CANCEL.
    const Case cases[] = {
        {"dismissed with OK", [](IFrameWindow& d) { d.frameDismiss(DID_OK); }, DID_OK},
        {"dismissed with 7", [](IFrameWindow& d) { d.frameDismiss(7); }, 7},
        {"closed by the window manager", [](IFrameWindow& d) { d.widget()->close(); }, DID_CANCEL},
    };
    for (const Case& c : cases) {
        IFrameWindow dialog(5100, frame_.get());
        bool modalWhileShown = false;
        // Fires inside showModally's own loop, while the dialog is shown and modal.
        QTimer::singleShot(10, [&] {
            modalWhileShown = shown(dialog) && dialog.widget()->isModal();
            c.end(dialog);
        });
        EXPECT_EQ(dialog.showModally(), c.result) << c.name;
        EXPECT_TRUE(modalWhileShown) << c.name;
        EXPECT_EQ(dialog.frameModalResult(), c.result) << c.name;
        EXPECT_FALSE(shown(dialog)) << c.name;
    }
    // Dismissed before its run starts (while it is being set up): it returns at once.
    IFrameWindow dialog(5100, frame_.get());
    dialog.frameDismiss(DID_OK);
    EXPECT_EQ(dialog.showModally(), DID_OK);
    EXPECT_FALSE(shown(dialog));
    EXPECT_EQ(closer_->closings, 0);
    EXPECT_TRUE(shown(*frame_));
}

}  // namespace
