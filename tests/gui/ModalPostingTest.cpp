// Posted events and modal dialogs: an event posted to a window that a modal dialog blocks waits until the
// dialog has ended (typed-ahead commands never run inside a dialog's loop), while the dialog's own events
// reach it at once, also when another thread has carried the dialog to the user-interface thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <thread>
#include <vector>

#include "GuiTestSupport.h"
#include "common/EventLoop.h"
#include "common/ModalDialogs.h"
#include "platform/gui/DialogBox.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IResourceId.h"

namespace {

// A dialog template with OK (1) and Cancel (2).
constexpr ULONG kDialogTemplate = 5400;

using ModalPostingTest = GuiTest;

// The limit of the waits that only end a hang. What they wait for comes at once, but not always quickly:
// under the thread sanitizer a dialog's first showing stops for seconds on a loaded machine while the
// sanitizer writes its reports on races inside the pool threads that Qt hands drawing work to, and the
// dialog's OK waits behind that.
constexpr int kHangLimitMs = 30000;

// Notes the ids of the events from WM_USER on that reach a window.
struct PostedLog {
    std::vector<ULONG> ids;
    FunctionHandler handler{[this](IEvent& e) {
        if (e.eventId() < WM_USER) return false;
        ids.push_back(e.eventId());
        return true;
    }};
};

TEST_F(ModalPostingTest, EventsForAWindowADialogBlocksWaitForTheDialogAndThenCome) {
    ICanvas window(1, nullptr, nullptr, onDesktop(200, 150));
    showOnScreen(window.widget());
    PostedLog windowLog;
    windowLog.handler.handleEventsFor(&window);
    IFrameWindow dialog(IResourceId(kDialogTemplate), &window);
    PostedLog dialogLog;
    dialogLog.handler.handleEventsFor(&dialog);

    // Typed ahead: queued before the dialog came up.
    window.windowPostEvent(WM_USER + 10);
    window.windowPostEvent(WM_USER + 11);
    std::vector<ULONG> seenWhileUp;
    bool dialogHeardItsOwn = false;
    whenModalDialogShows([&](QWidget* shown) {
        // And one from another thread while the dialog is up.
        std::thread([&] { window.windowPostEvent(WM_USER + 12); }).join();
        dialog.windowPostEvent(WM_USER + 20);
        dialogHeardItsOwn = processEventsUntil([&] { return !dialogLog.ids.empty(); }, kHangLimitMs);
        // Time enough for anything queued to come through.
        processEventsUntil([] { return false; }, 200);
        seenWhileUp = windowLog.ids;
        pressButton(shown, DID_CANCEL);
    });
    FunctionHandler dismiss([&](IEvent& e) {
        if (e.eventId() != WM_COMMAND) return false;
        dialog.frameDismiss(e.parameter1().number1());
        return true;
    });
    dismiss.handleEventsFor(&dialog);
    EXPECT_EQ(dialog.showModally(), static_cast<unsigned long>(DID_CANCEL));

    EXPECT_TRUE(dialogHeardItsOwn);
    EXPECT_TRUE(seenWhileUp.empty()) << seenWhileUp.size() << " events ran inside the dialog's loop";
    ASSERT_TRUE(processEventsUntil([&] { return windowLog.ids.size() == 3; }, kHangLimitMs));
    EXPECT_EQ(windowLog.ids, (std::vector<ULONG>{WM_USER + 10, WM_USER + 11, WM_USER + 12}));
}

// A held event that shows a dialog of its own: the next one waits for that dialog as well.
TEST_F(ModalPostingTest, HeldEventsComeOneAfterAnotherEachAfterTheDialogTheOneBeforeShowed) {
    ICanvas window(1, nullptr, nullptr, onDesktop(200, 150));
    showOnScreen(window.widget());
    std::vector<ULONG> order;
    bool secondRanInsideDialog = false;
    bool dialogUp = false;
    FunctionHandler handler([&](IEvent& e) {
        if (e.eventId() < WM_USER) return false;
        order.push_back(e.eventId());
        if (dialogUp) secondRanInsideDialog = true;
        if (e.eventId() == WM_USER + 1) {
            IFrameWindow inner(IResourceId(kDialogTemplate), &window);
            FunctionHandler dismiss([&](IEvent& c) {
                if (c.eventId() != WM_COMMAND) return false;
                inner.frameDismiss(c.parameter1().number1());
                return true;
            });
            dismiss.handleEventsFor(&inner);
            whenModalDialogShows([&](QWidget* shown) {
                processEventsUntil([] { return false; }, 200);
                pressButton(shown, DID_OK);
            });
            dialogUp = true;
            inner.showModally();
            dialogUp = false;
        }
        return true;
    });
    handler.handleEventsFor(&window);

    IFrameWindow outer(IResourceId(kDialogTemplate), &window);
    FunctionHandler dismiss([&](IEvent& c) {
        if (c.eventId() != WM_COMMAND) return false;
        outer.frameDismiss(c.parameter1().number1());
        return true;
    });
    dismiss.handleEventsFor(&outer);
    window.windowPostEvent(WM_USER + 1);
    window.windowPostEvent(WM_USER + 2);
    whenModalDialogShows([&](QWidget* shown) { pressButton(shown, DID_OK); });
    outer.showModally();
    ASSERT_TRUE(processEventsUntil([&] { return order.size() == 2; }, kHangLimitMs));
    EXPECT_EQ(order, (std::vector<ULONG>{WM_USER + 1, WM_USER + 2}));
    EXPECT_FALSE(secondRanInsideDialog);
}

// The procedure of the dialog below: it keeps its window, so that the test can end a run that hangs.
std::atomic<HWND> runningDialog{nullptr};

MRESULT okCancelProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
    if (message == WM_INITDLG) runningDialog = dialog;
    return WinDefDlgProc(dialog, message, mp1, mp2);
}

// A dialog that another thread shows through the user-interface thread gets its own buttons' commands
// while that thread waits for it.
TEST_F(ModalPostingTest, ADialogCarriedFromAnotherThreadClosesWithItsOwnOk) {
    constexpr ULONG kHung = 99;
    runningDialog = nullptr;
    // A dialog that never hears its OK would hold the test for ever: it is ended from outside, long after
    // any OK could still be on its way. A timer, because the dialog's loop runs inside the wait below; one
    // of this test's own, so that it goes with the test and never ends a later test's dialog.
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    safetyNet.setInterval(kHangLimitMs);
    QObject::connect(&safetyNet, &QTimer::timeout, [] {
        if (HWND d = runningDialog.load()) WinDismissDlg(d, kHung);
    });
    whenModalDialogShows([net = QPointer<QTimer>(&safetyNet)](QWidget* shown) {
        pressButton(shown, DID_OK);
        if (net) net->start();
    });
    std::atomic<bool> done{false};
    ULONG result = 0;
    std::thread worker([&] {
        result = WinDlgBox(HWND_DESKTOP, nullptr, okCancelProc, userResourceModule(), kDialogTemplate, nullptr);
        done = true;
    });
    const bool ended = processEventsUntil([&] { return done.load(); }, kHangLimitMs + 10000);
    worker.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, static_cast<ULONG>(DID_OK));
}

}  // namespace
