// The program's entry: it builds the main window, runs the message loop until the window closes and
// answers 0, also when an exception ends the program, which it shows in a message box first.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <string>

#include "ShellTestSupport.h"
#include "common/ModalDialogs.h"
#include "platform/core/IException.h"
#include "platform/gui/IMessageBox.h"
#include "shell/PictavoMain.h"

namespace {

class PictavoMainTest : public MainWindowFixture {
protected:
    // Runs the entry with argument 0 only; `whileRunning` is called once the loop runs.
    int runMain(std::function<void()> whileRunning) {
        QTimer::singleShot(0, [&] {
            window = mainWindow;
            whileRunning();
        });
        char program[] = "pictavo";
        char* argv[] = {program, nullptr};
        return pictavoMain(1, argv);
    }
};

TEST_F(PictavoMainTest, TheLoopEndsWithTheWindowAndTheStateIsSaved) {
    bool targetWasTheWindow = false;
    const int result = runMain([&] {
        targetWasTheWindow = statusEventTarget() == mainWindow;
        mainWindow->windowPostEvent(WM_COMMAND, IEventData(6008ul));
    });
    EXPECT_EQ(result, 0);
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(targetWasTheWindow);
    EXPECT_TRUE(std::filesystem::exists(settingsDir.file("PVO.INI")));
}

TEST_F(PictavoMainTest, AnExceptionOfAHandlerIsShownAndTheProgramEndsWithZero) {
    FunctionHandler failing([](IEvent& e) {
        if (e.eventId() != WM_USER + 1) return false;
        throw IException("the handler failed", "IInvalidRequest");
    });
    answerMessageBoxes("1,1");
    testing::internal::CaptureStderr();
    const int result = runMain([&] {
        failing.handleEventsFor(mainWindow);
        mainWindow->windowPostEvent(WM_USER + 1);
    });
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(count(shown, "message box answered 1: IInvalidRequest: the handler failed\n"), 1) << shown;
    // A program ended by a failure saves no state.
    EXPECT_FALSE(std::filesystem::exists(settingsDir.file("PVO.INI")));
}

TEST_F(PictavoMainTest, AMessageBoxWithoutATitleOfItsOwnCarriesTheProgramsNameAsTheWindowWritesIt) {
    QString untitled, titled;
    std::string windowTitle;
    const int result = runMain([&] {
        windowTitle = mainWindow->title->objectText().str();
        whenModalDialogShows([&](QWidget* box) {
            untitled = box->windowTitle();
            static_cast<QDialog*>(box)->accept();
        });
        IMessageBox(mainWindow).show("Nothing to say.", MB_OK | MB_INFORMATION);
        whenModalDialogShows([&](QWidget* box) {
            titled = box->windowTitle();
            static_cast<QDialog*>(box)->accept();
        });
        IMessageBox(mainWindow).setTitle("Line").show("Nothing to edit.", MB_OK | MB_INFORMATION);
        mainWindow->windowPostEvent(WM_COMMAND, IEventData(6008ul));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(untitled.toStdString(), "Pictavo");
    EXPECT_EQ(windowTitle, "Pictavo");
    EXPECT_EQ(titled.toStdString(), "Line");
}

}  // namespace
