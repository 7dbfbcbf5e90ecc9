// Every dialog of the program is a dialog to the window system: transient for the main window, of the
// dialog type, and without minimize and maximize buttons. A dialog the user could minimize would leave the
// main window it blocks with nothing to click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "common/ModalDialogs.h"
#include "platform/gui/DialogBox.h"
#include "shell/DashDialog.h"
#include "shell/TextDialog.h"
#include "shell/TextPositionDashDialog.h"
#include "shell/TextPositionDialog.h"
#include "shell/ValueDialog.h"

namespace {

// What the window system is told about a dialog while it is up.
struct DialogWindow {
    bool shown = false;
    QString title;
    Qt::WindowType type = Qt::Widget;
    Qt::WindowFlags flags;
    bool modal = false;
    QWindow* transientParent = nullptr;
};

class DialogWindowsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        build();
    }

    // Runs `open`, which shows a dialog; notes what the dialog's window is and cancels it.
    DialogWindow seen(const std::function<void()>& open) {
        DialogWindow seen;
        whenModalDialogShows([&seen](QWidget* dialog) {
            seen.shown = true;
            seen.title = dialog->windowTitle();
            QWindow* handle = dialog->windowHandle();
            if (handle) {
                seen.type = handle->type();
                seen.flags = handle->flags();
                seen.modal = handle->modality() != Qt::NonModal;
                seen.transientParent = handle->transientParent();
            }
            if (auto* files = dialog->findChild<QFileDialog*>())
                files->reject();
            else
                pressButton(dialog, DID_CANCEL);
        });
        open();
        return seen;
    }

    void expectADialogOfTheMainWindow(const DialogWindow& dialog) {
        ASSERT_TRUE(dialog.shown) << "no dialog came up";
        SCOPED_TRACE(dialog.title.toStdString());
        EXPECT_EQ(dialog.type, Qt::Dialog);
        EXPECT_TRUE(dialog.modal);
        EXPECT_FALSE(dialog.flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(dialog.flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(dialog.flags & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(dialog.flags & Qt::WindowTitleHint);
        ASSERT_NE(window->widget(), nullptr);
        EXPECT_EQ(dialog.transientParent, window->widget()->windowHandle());
    }
};

MRESULT cancelOnly(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(dialog, message, mp1, mp2);
}

TEST_F(DialogWindowsTest, TheCommandsDialogsAreTransientDialogsOfTheMainWindow) {
    const struct {
        unsigned long command;
        const char* title;
    } commands[] = {
        {6010, "Open picture"}, {6004, "Save picture as"}, {6204, "Zoom"},
        {6007, nullptr},        {6205, nullptr},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        const DialogWindow dialog = seen([&] { EXPECT_TRUE(sendCommand(c.command)); });
        expectADialogOfTheMainWindow(dialog);
        if (c.title) {
            EXPECT_EQ(dialog.title.toStdString(), c.title);
        }
        // A cancelled file dialog gives the io lock back.
        EXPECT_TRUE(processEventsUntil(
            [&] { return ioMutexFree(); },
            10000));
    }
}

TEST_F(DialogWindowsTest, TheObjectDialogsOwnedByTheCanvasAreTransientDialogsOfTheMainWindow) {
    // The tools and Edit object give the canvas or the main window as owner; the dialog stands over the
    // main window either way.
    for (IWindow* owner : {static_cast<IWindow*>(window->canvas), static_cast<IWindow*>(window)}) {
        const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
            {"dash", [&] { DashDialog(owner).showModally(); }},
            {"text", [&] { TextDialog(owner).showModally(); }},
            {"text box", [&] { TextPositionDialog(owner).showModally(); }},
            {"dashed text box", [&] { TextPositionDashDialog(owner).showModally(); }},
            {"Bezier points", [&] { ValueDialog(owner, nullptr).showModally(); }},
            {"dialog procedure",
             [&] { WinDlgBox(HWND_DESKTOP, owner, cancelOnly, userResourceModule(), 5350, nullptr); }},
        };
        for (const auto& [name, open] : dialogs) {
            SCOPED_TRACE(name);
            expectADialogOfTheMainWindow(seen(open));
        }
    }
}

}  // namespace
