// The main window's handlers in their order, closing with the question about unsaved changes, and the
// settings written when the application saves its state.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "ShellTestSupport.h"
#include "common/FileWritesCount.h"
#include "picfile/Settings.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IFrameEvent.h"

namespace {

// Counts what reaches the main window's own handler operations, then lets the window carry it out.
class CountingMainWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    int commands = 0, frameCommands = 0, systemCommands = 0, closings = 0;

protected:
    bool command(ICommandEvent& e) override {
        ++commands;
        return MainWindow::command(e);
    }
    bool frameCommand(ICommandEvent& e) override {
        ++frameCommands;
        return MainWindow::frameCommand(e);
    }
    bool systemCommand(ICommandEvent& e) override {
        ++systemCommands;
        return MainWindow::systemCommand(e);
    }
    bool frameClosing(IFrameEvent& e) override {
        ++closings;
        return MainWindow::frameClosing(e);
    }
};

class ClosingTest : public MainWindowFixture {
protected:
    CountingMainWindow* counting() { return static_cast<CountingMainWindow*>(window); }
    bool closed() const { return !window->widget() || !window->widget()->isVisible(); }
};

TEST_F(ClosingTest, HandlersSeeEventsInTheReverseOrderOfAttachment) {
    CountingMainWindow* w = build<CountingMainWindow>();
    // A command of the table ends at the frame handler.
    EXPECT_TRUE(sendCommand(6206));
    EXPECT_EQ(w->frameCommands, 1);
    EXPECT_EQ(w->commands, 0);
    // One it does not know goes on to the command handler, which does not know it either.
    EXPECT_FALSE(sendCommand(6999));
    EXPECT_EQ(w->frameCommands, 2);
    EXPECT_EQ(w->commands, 1);
    // The status line's events end at the status event handler.
    IEvent position(w, positionEvent, 100, 200);
    EXPECT_TRUE(w->dispatch(position));
    EXPECT_EQ(w->frameCommands + w->commands + w->systemCommands + w->closings, 3);
    // Other system commands go to the command handler, which leaves them to the frame.
    IEvent minimize(w, WM_SYSCOMMAND, IEventData(SC_MINIMIZE));
    w->dispatch(minimize);
    EXPECT_EQ(w->systemCommands, 1);
    EXPECT_TRUE(processEventsUntil([&] { return w->isMinimized(); }));
    w->restore();
    // The system menu's Close is a close request for the frame handler; the command handler never
    // sees it.
    answerMessageBoxes("2,2");
    window->canvas->pictureSaved = 0;
    w->sendEvent(WM_SYSCOMMAND, IEventData(SC_CLOSE));
    processEventsFor(100);
    EXPECT_EQ(w->closings, 1);
    EXPECT_EQ(w->systemCommands, 1);
}

struct CloseRequest {
    const char* name;
    std::function<void(MainWindow&)> ask;
};
const CloseRequest kRequests[] = {
    {"the menu's Close", [](MainWindow& w) { w.windowPostEvent(WM_COMMAND, IEventData(6008ul)); }},
    {"the system menu's Close",
     [](MainWindow& w) { w.windowPostEvent(WM_SYSCOMMAND, IEventData(SC_CLOSE)); }},
    {"the window manager's close request", [](MainWindow& w) { w.widget()->close(); }},
};

TEST_F(ClosingTest, EveryCloseRequestAsksAboutUnsavedChangesOnce) {
    for (const CloseRequest& r : kRequests) {
        build<CountingMainWindow>();
        window->canvas->pictureSaved = 0;
        // Cancel keeps the window open; a second answer stands by to count a second question.
        answerMessageBoxes("2,2");
        testing::internal::CaptureStderr();
        r.ask(*window);
        processEventsFor(200);
        std::string asked = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(asked, "message box answered 2: The picture has unsaved changes"), 1)
            << r.name << asked;
        EXPECT_EQ(counting()->closings, 1) << r.name;
        EXPECT_FALSE(closed()) << r.name;
        EXPECT_FALSE(std::filesystem::exists(settingsDir.file("PVO.INI"))) << r.name;

        // No closes without saving; the state is saved on the way.
        answerMessageBoxes("7,7");
        testing::internal::CaptureStderr();
        r.ask(*window);
        processEventsFor(200);
        asked = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(asked, "message box answered"), 1) << r.name << asked;
        EXPECT_EQ(counting()->closings, 2) << r.name;
        EXPECT_TRUE(closed()) << r.name;
        EXPECT_TRUE(std::filesystem::exists(settingsDir.file("PVO.INI"))) << r.name;
        destroyWindow();
        std::filesystem::remove(settingsDir.file("PVO.INI"));
    }
}

TEST_F(ClosingTest, AnUnchangedPictureClosesWithoutAQuestion) {
    build();
    answerMessageBoxes("2");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sendCommand(6008));
    EXPECT_EQ(count(testing::internal::GetCapturedStderr(), "message box answered"), 0);
    EXPECT_TRUE(closed());
    // The io lock was taken and given back on the way.
    EXPECT_EQ(DosRequestIoLock(window->canvas->ioMutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
    DosReleaseIoLock(window->canvas->ioMutex);
}

// A file operation that runs on (a long read, a thread that never ends) does not hold closing for ever:
// closing waits a moment, then says that a file is still being read or written, and the window stays.
// The operation is stood in for by a thread that holds the io lock; it lets go after 3 s, so that a
// close that waits fails the test instead of hanging it.
TEST_F(ClosingTest, ClosingDuringAFileOperationDoesNotWaitForIt) {
    build();
    std::atomic<bool> taken{false}, letGo{false};
    std::thread operation([&] {
        DosRequestIoLock(window->canvas->ioMutex, SEM_INDEFINITE_WAIT);
        taken = true;
        for (int waited = 0; waited < 300 && !letGo; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        DosReleaseIoLock(window->canvas->ioMutex);
    });
    while (!taken) std::this_thread::yield();
    answerMessageBoxes("1");
    testing::internal::CaptureStderr();
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(sendCommand(6008));
    const qint64 elapsed = took.elapsed();
    const std::string said = testing::internal::GetCapturedStderr();
    letGo = true;
    operation.join();
    EXPECT_LT(elapsed, 1000);
    EXPECT_EQ(count(said, "message box answered 1: A picture file is still being read or written"), 1) << said;
    EXPECT_FALSE(closed());
    // Once it has ended, closing goes ahead.
    answerMessageBoxes("1");
    EXPECT_TRUE(sendCommand(6008));
    EXPECT_TRUE(closed());
}

TEST_F(ClosingTest, SavingTheStateStoresThePlacement) {
    build();
    window->frameMoveSizeTo(IRectangle(50, 60, 450, 360));
    processEventsFor(50);
    window->close();
    EXPECT_EQ(windowX, 50);
    EXPECT_EQ(windowY, 60);
    EXPECT_EQ(windowWidth, 400);
    EXPECT_EQ(windowHeight, 300);
    EXPECT_EQ(windowMaximized, 0);
    const std::string ini = settingsDir.read("PVO.INI");
    for (const char* line : {"Window X=50\n", "Window Y=60\n", "Window Width=400\n", "Window Height=300\n",
                             "Window Maximized=0\n", "ShowStatus=1\n", "KeepWorkingDir=1\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << ini;
}

// Each write of the settings file is a temporary file, a sync and a rename, which a slow disk makes
// slow: a close writes it once, with every key.
TEST_F(ClosingTest, ClosingWritesTheSettingsFileOnce) {
    writeSettings(100, 120, 500, 400, 0);
    build();
    FileWritesCount writes("PVO.INI");
    EXPECT_TRUE(sendCommand(6008));
    ASSERT_TRUE(closed());
    EXPECT_EQ(writes.writes(), 1);
    const std::string ini = settingsDir.read("PVO.INI");
    for (const char* line :
         {"Window X=", "ShowStatus=1\n", "FilterTexAdaptObjects=1\n", "KeepWorkingDir=1\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << ini;
}

TEST_F(ClosingTest, EndingWhileMaximizedKeepsThePlacementToRestoreTo) {
    writeSettings(100, 120, 500, 400, 0);
    build();
    window->sendEvent(WM_SYSCOMMAND, IEventData(SC_MAXIMIZE));
    ASSERT_TRUE(processEventsUntil([&] { return window->isMaximized(); }));
    window->close();
    const std::string ini = settingsDir.read("PVO.INI");
    for (const char* line : {"Window X=100\n", "Window Y=120\n", "Window Width=500\n", "Window Height=400\n",
                             "Window Maximized=1\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << ini;
}

// The user moves and sizes the window through the window manager, then maximizes it there, which sizes
// the window a moment before it says that the window is maximized (the window system's own order): the
// placement stored is the last one the user gave, not the one from the start of the run, nor the
// maximized one.
TEST_F(ClosingTest, EndingMaximizedStoresTheLastPlacementTheUserGave) {
    writeSettings(100, 120, 500, 400, 0);
    build();
    QWindow* handle = window->widget()->windowHandle();
    ASSERT_NE(handle, nullptr);
    const int desktopHeight = handle->screen()->geometry().height();
    struct Case {
        const char* name;
        QRect byUser;  // top-left origin, as the window system places
        bool minimizedToo;
    };
    const Case cases[] = {
        {"moved and sized", QRect(40, 30, 700, 500), false},
        {"moved and sized again", QRect(210, 90, 520, 610), false},
        {"minimized after maximizing", QRect(60, 50, 640, 480), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (window->isMaximized() || window->isMinimized()) {
            handle->setWindowStates(Qt::WindowNoState);
            ASSERT_TRUE(processEventsUntil([&] { return !window->isMaximized() && !window->isMinimized(); }));
        }
        handle->setGeometry(c.byUser);
        ASSERT_TRUE(processEventsUntil([&] { return window->widget()->geometry() == c.byUser; }));
        // A user takes longer than this between two steps.
        processEventsFor(400);
        handle->setWindowStates(Qt::WindowMaximized);
        ASSERT_TRUE(processEventsUntil([&] { return window->isMaximized(); }));
        ASSERT_NE(window->widget()->geometry(), c.byUser);
        if (c.minimizedToo) {
            handle->setWindowStates(Qt::WindowMaximized | Qt::WindowMinimized);
            ASSERT_TRUE(processEventsUntil([&] { return window->isMinimized(); }));
        }
        processEventsFor(400);
        IEvent save(window, WM_SAVEAPPLICATION);
        window->dispatch(save);
        EXPECT_EQ(windowX, c.byUser.x());
        EXPECT_EQ(windowY, desktopHeight - c.byUser.y() - c.byUser.height());
        EXPECT_EQ(windowWidth, c.byUser.width());
        EXPECT_EQ(windowHeight, c.byUser.height());
        EXPECT_EQ(windowMaximized, 1);
        // And restoring returns it there.
        EXPECT_EQ(window->frameRestoreRect(),
                  IRectangle(c.byUser.x(), desktopHeight - c.byUser.y() - c.byUser.height(),
                             c.byUser.x() + c.byUser.width(), desktopHeight - c.byUser.y()));
    }
}

}  // namespace
