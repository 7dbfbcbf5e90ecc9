// The main window's handlers in their order, closing with the question about unsaved changes, and the
// settings written when the application saves its state.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <optional>
#include <string>
#include <thread>

#include "GrowingFile.h"
#include "QuestionWatch.h"
#include "PrintingTestSupport.h"
#include "ShellTestSupport.h"
#include "common/FileWritesCount.h"
#include "common/SlowDisk.h"
#include "model/CircleObject.h"
#include "model/PictureObject.h"
#include "picfile/Settings.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/FakeQueueSource.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IFrameEvent.h"
#include "platform/core/IThread.h"
#include "platform/core/RegularFile.h"
#include "platform/gui/IMessageBox.h"
#include "platform/gui/SessionEndSignals.h"
#include "shell/PrintThreadFn.h"
#include "shell/WorkInFlight.h"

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

// A change of the picture as a tool makes it.
void addChangedCircle(MainWindow* window, int diameter) {
    DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    window->canvas->objectList->addAsLast(std::make_unique<CircleObject>(IPoint(500, 500), diameter));
    window->canvas->releaseDrawingMutex();
    window->canvas->markChanged();
}

class ClosingTest : public MainWindowFixture {
protected:
    CountingMainWindow* counting() { return static_cast<CountingMainWindow*>(window); }
    bool closed() const { return !window->widget() || !window->widget()->isVisible(); }
    void addChangedCircle(int diameter) { ::addChangedCircle(window, diameter); }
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
    window->canvas->markChanged();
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
        window->canvas->markChanged();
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
        EXPECT_TRUE(settingsWritten()) << r.name;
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

// A file operation that runs on (here a thread that holds the io lock, as a file thread does) does not
// hold closing up: the window answers at once and stays, and after a moment one question says what
// still runs. No waits: the window then closes by itself once the operation has ended.
TEST_F(ClosingTest, ClosingDuringAFileOperationAsksAfterAMomentAndWaitingClosesWhenItEnds) {
    build();
    std::atomic<bool> taken{false}, letGo{false};
    std::thread operation([&] {
        DosRequestIoLock(window->canvas->ioMutex, SEM_INDEFINITE_WAIT);
        taken = true;
        for (int waited = 0; waited < 3000 && !letGo; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        DosReleaseIoLock(window->canvas->ioMutex);
    });
    while (!taken) std::this_thread::yield();
    QuestionWatch question(QMessageBox::No);
    const auto asked = std::chrono::steady_clock::now();
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(sendCommand(6008));
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_FALSE(closed());
    ASSERT_TRUE(processEventsUntil([&] { return question.asked(); }, 10000));
    EXPECT_GE(question.askedAfter(asked), 1900);
    EXPECT_TRUE(question.text().contains("A picture file being read or written")) << question.text().toStdString();
    EXPECT_TRUE(question.text().endsWith(QString::fromStdString(loadString(4231).str())));
    processEventsFor(200);
    EXPECT_FALSE(closed());
    letGo = true;
    operation.join();
    EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 5000));
    EXPECT_EQ(question.count(), 1);
    EXPECT_FALSE(window->quitWithWorkAbandoned());
    EXPECT_TRUE(settingsWritten());
}

// A read that never ends (a file that another program keeps growing) is named by the question, and
// Return quits at once: the window goes, the settings are written, and the picture file is left as it is.
TEST_F(ClosingTest, AReadThatNeverEndsIsAbandonedByReturn) {
    build();
    GrowingFile file(settingsDir.file("growing.PIC"), "\\unitlength0.1mm\n\\put(100,100){\\circle{50}}\n");
    EXPECT_TRUE(sendCommand(6500, IEventData(new IString(file.path()))));
    ASSERT_TRUE(processEventsUntil([&] { return file.furthestRead() > file.startSize(); }, 30000))
        << "the dropped file is not read";
    const HIOLOCK io = window->canvas->ioMutex;
    QuestionWatch question(Qt::Key_Return);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(sendCommand(6008));
    EXPECT_FALSE(closed());
    ASSERT_TRUE(processEventsUntil([&] { return question.asked(); }, 10000));
    EXPECT_TRUE(question.text().contains(QString::fromStdString("Reading the picture file " + file.path())))
        << question.text().toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 2000)) << "Return did not quit at once";
    EXPECT_GE(question.askedAfter(asked), 1900);
    EXPECT_TRUE(window->quitWithWorkAbandoned());
    EXPECT_TRUE(settingsWritten());
    EXPECT_TRUE(std::filesystem::exists(file.path()));
    // The abandoned read ends with the file, and then only gives the lock back.
    file.stopGrowing();
    EXPECT_TRUE(processEventsUntil(
        [&] {
            if (DosRequestIoLock(io, SEM_IMMEDIATE_RETURN) != NO_ERROR) return false;
            DosReleaseIoLock(io);
            return true;
        },
        60000));
    EXPECT_EQ(question.count(), 1);
}

// Quitting now while a save still syncs (a slow disk) lets the save end first: it holds the changes the
// user asked to keep. The question says so; the window stays until the save has ended and then goes by
// itself, and the file holds the picture, whole, with no temporary file left.
TEST_F(ClosingTest, QuittingNowLetsASaveThatStillRunsEndFirst) {
    build();
    TempDir files;
    const std::string name = files.file("house.PIC");
    DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    window->canvas->objectList->addAsLast(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    window->canvas->releaseDrawingMutex();
    window->fileName = IString(name);
    // Only the picture's disk is slow: the settings that closing writes are elsewhere.
    SlowDisk disk(std::chrono::seconds(30), files.path());
    EXPECT_TRUE(sendCommand(6003));
    ASSERT_TRUE(processEventsUntil([] { return SlowDisk::syncing.load(); }, 10000));
    QuestionWatch question(Qt::Key_Return);
    EXPECT_TRUE(sendCommand(6008));
    ASSERT_TRUE(processEventsUntil([&] { return question.asked(); }, 10000));
    EXPECT_TRUE(
        question.text().contains(QString::fromStdString((loadString(4228) + name + loadString(4229)).str())))
        << question.text().toStdString();
    processEventsFor(300);
    EXPECT_FALSE(closed()) << "the window went while its save still ran";
    EXPECT_TRUE(window->quitWithWorkAbandoned());
    SlowDisk::letGo = true;
    EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 10000)) << "the window stayed after the save";
    const std::string text = files.read("house.PIC");
    EXPECT_NE(text.find("\\circle{60}"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\\end{picture}")) << text;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file was left";
    EXPECT_EQ(question.count(), 1);
}

// Closing while a save runs (a slow disk) asks nothing about unsaved changes that the save may yet keep:
// it waits for the save, names it after a moment, and closes once it has ended with the picture saved.
TEST_F(ClosingTest, ClosingWhileASaveRunsWaitsForItAndAsksOnlyAboutIt) {
    build();
    TempDir files;
    const std::string name = files.file("house.PIC");
    addChangedCircle(60);
    window->fileName = IString(name);
    SlowDisk disk(std::chrono::seconds(30), files.path());
    EXPECT_TRUE(sendCommand(6003));
    ASSERT_TRUE(processEventsUntil([] { return SlowDisk::syncing.load(); }, 10000));
    // Escape to the question about running work waits; to any other it cancels, and the window stays.
    QuestionWatch question(Qt::Key_Escape);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(sendCommand(6008));
    ASSERT_TRUE(processEventsUntil([&] { return question.asked(); }, 10000));
    EXPECT_TRUE(question.text().contains(QString::fromStdString((loadString(4228) + name).str())))
        << question.text().toStdString();
    EXPECT_GE(question.askedAfter(asked), 1900);
    SlowDisk::letGo = true;
    EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 10000)) << "the window stayed after the save";
    EXPECT_EQ(question.count(), 1);
    EXPECT_NE(files.read("house.PIC").find("\\circle{60}"), std::string::npos);
}

// What the user changes while closing waits for the save that its Yes started is not dropped: the save
// ends, the question about unsaved changes comes again, and Cancel keeps the window and the change.
TEST_F(ClosingTest, AChangeMadeWhileTheSaveOfClosingRunsIsAskedAbout) {
    build();
    TempDir files;
    addChangedCircle(60);
    window->fileName = IString(files.file("house.PIC"));
    SlowDisk disk(std::chrono::seconds(30), files.path());
    // Yes to saving; Escape to what comes after.
    QuestionWatch question({Qt::Key_Return, Qt::Key_Escape});
    EXPECT_TRUE(sendCommand(6008));
    ASSERT_TRUE(processEventsUntil([] { return SlowDisk::syncing.load(); }, 10000));
    addChangedCircle(70);
    SlowDisk::letGo = true;
    ASSERT_TRUE(processEventsUntil([&] { return question.count() >= 2 && ioMutexFree(); }, 10000));
    EXPECT_TRUE(question.text(1).startsWith(QString::fromStdString(loadString(4200).str())))
        << question.text(1).toStdString();
    processEventsFor(300);
    EXPECT_FALSE(closed());
    EXPECT_EQ(window->canvas->objectList->numberOfElements(), 2u);
    EXPECT_EQ(window->canvas->pictureSaved, 0);
    EXPECT_EQ(files.read("house.PIC").find("\\circle{70}"), std::string::npos);
}

// The settings file is written beside the window: closing returns at once and the window goes, however
// long the disk takes to sync it; the file is whole once the write has ended.
TEST_F(ClosingTest, ClosingDoesNotWaitForTheSettingsFileToReachTheDisk) {
    build();
    SlowDisk disk(std::chrono::seconds(4));
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(sendCommand(6008));
    EXPECT_LT(took.elapsed(), 1000);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(settingsWritten());
    EXPECT_NE(settingsText().find("KeepWorkingDir=1\n"), std::string::npos);
}

// Waiting for the io lock is what a file operation may make last: the window's thread asks for a moment
// at most, and a longer wait ends a build for the tests at once, also when the lock happens to be free.
TEST_F(ClosingTest, TheWindowsThreadNeverWaitsLongForTheIoLock) {
    build();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const HIOLOCK io = window->canvas->ioMutex;
    EXPECT_DEATH(DosRequestIoLock(io, SEM_INDEFINITE_WAIT), "without a bound");
    EXPECT_DEATH(DosRequestIoLock(io, 101), "without a bound");
    ASSERT_EQ(DosRequestIoLock(io, 100), NO_ERROR);
    DosReleaseIoLock(io);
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
    const std::string ini = settingsText();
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
    finishSavingSettings();
    EXPECT_EQ(writes.writes(), 1);
    const std::string ini = settingsText();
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
    const std::string ini = settingsText();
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

using printing_test::HungQueues;
using printing_test::SlowOnPaper;

class ClosingWhilePrintingTest : public PrintingFixture {
protected:
    bool closed() const { return !window->widget() || !window->widget()->isVisible(); }
    // A window of its own whose one print the print system took and holds until answered.
    std::shared_ptr<HungQueues> buildWithAHungPrint() {
        // Quitting gave up every print of the process; this window is a new start.
        resumePrintJobs();
        auto hung = std::make_shared<HungQueues>(printDir.path());
        useQueueSourceForTesting(hung);
        build();
        EXPECT_TRUE(processEventsUntil([] { return !spoolerQueryRunning(); }, 10000));
        EXPECT_TRUE(sendCommand(printing_test::kPrintCommand));
        EXPECT_TRUE(processEventsUntil([&] { return hung->asked() > 0; }, 10000));
        return hung;
    }
};

// Prints held up by a print system that took them and stopped answering: the question counts them and
// names their queue. Return quits at once and nothing of them is sent; No waits, and once the print
// system answers again they print and the window closes by itself.
TEST_F(ClosingWhilePrintingTest, HungPrintsAreNamedAndReturnAbandonsThemWhileNoWaitsForThem) {
    const struct {
        const char* name;
        std::optional<Qt::Key> key;
        bool abandoned;
        std::size_t documents;
    } cases[] = {
        {"Return quits now", Qt::Key_Return, true, 0},
        {"No waits", std::nullopt, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Quitting gave up every print of the process; this window is a new start.
        resumePrintJobs();
        const auto hung = std::make_shared<HungQueues>(printDir.path());
        useQueueSourceForTesting(hung);
        build();
        ASSERT_TRUE(processEventsUntil([] { return !spoolerQueryRunning(); }, 10000));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(sendCommand(printing_test::kPrintCommand));
        ASSERT_TRUE(processEventsUntil([&] { return hung->asked() > 0; }, 10000));
        std::unique_ptr<QuestionWatch> question = c.key ? std::make_unique<QuestionWatch>(*c.key)
                                                        : std::make_unique<QuestionWatch>(QMessageBox::No);
        const auto asked = std::chrono::steady_clock::now();
        QElapsedTimer took;
        took.start();
        window->close();
        EXPECT_LT(took.elapsed(), 500);
        ASSERT_TRUE(processEventsUntil([&] { return question->asked(); }, 10000));
        EXPECT_GE(question->askedAfter(asked), 1900);
        EXPECT_TRUE(question->text().contains("3 prints on the printer INK")) << question->text().toStdString();
        if (c.abandoned) {
            EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 2000)) << "Return did not quit at once";
            EXPECT_TRUE(window->quitWithWorkAbandoned());
        } else {
            processEventsFor(300);
            EXPECT_FALSE(closed());
        }
        hung->answer();
        ASSERT_TRUE(processEventsUntil([&] { return runningPrintThreads(window) == 0; }, 30000));
        EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 5000));
        EXPECT_EQ(window->quitWithWorkAbandoned(), c.abandoned);
        EXPECT_EQ(printing_test::completePdfs(printDir.path()).size(), c.documents);
        EXPECT_EQ(question->count(), 1);
        destroyWindow();
        for (const auto& entry : std::filesystem::directory_iterator(printDir.path()))
            std::filesystem::remove(entry.path());
    }
}

// A print file caught half written when the user quits is removed; the picture's own file is not touched.
TEST_F(ClosingWhilePrintingTest, QuittingRemovesAPrintFileHalfWrittenAndLeavesThePictureFile) {
    build();
    const std::string pictureFile = printDir.file("house.PIC");
    const std::string pictureText = "\\unitlength0.1mm\n\\put(100,100){\\circle{50}}\n";
    printDir.write("house.PIC", pictureText);
    window->fileName = IString(pictureFile);
    std::atomic<int> drawn{0};
    DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    for (int i = 0; i < 400; ++i) window->canvas->objectList->addAsLast(std::make_unique<SlowOnPaper>(drawn));
    window->canvas->releaseDrawingMutex();
    const std::string printFile = printDir.file("picture.pdf");
    runPrinterDialog([&](QWidget* d) {
        if (!isCheckBoxSelected(d, printing_test::kPrintToFile)) pressButton(d, printing_test::kPrintToFile);
        setEntryText(d, printing_test::kPrintFileField, QString::fromStdString(printFile));
        pressButton(d, DID_OK);
    });
    EXPECT_TRUE(sendCommand(printing_test::kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return drawn > 0; }, 10000));
    ASSERT_TRUE(std::filesystem::exists(printFile));
    QuestionWatch question(Qt::Key_Return);
    window->close();
    ASSERT_TRUE(processEventsUntil([&] { return question.asked(); }, 10000));
    EXPECT_TRUE(question.text().contains(QString::fromStdString("1 print into the file " + printFile)))
        << question.text().toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 2000));
    EXPECT_FALSE(std::filesystem::exists(printFile));
    EXPECT_TRUE(processEventsUntil([&] { return runningPrintThreads(window) == 0; }, 30000));
    // Nothing more was drawn once it was abandoned, and nothing wrote the file again.
    EXPECT_LT(drawn.load(), 400);
    EXPECT_FALSE(std::filesystem::exists(printFile));
    EXPECT_EQ(printDir.read("house.PIC"), pictureText);
}

// An object whose copy for a print waits at a gate, so that the print thread is caught in the middle of
// copying the picture, holding drawingMutex.
class HeldOnCopy : public PictureObject {
public:
    HeldOnCopy(printing_test::AnswerGate& gate, std::atomic<int>& copied) : gate_(&gate), copied_(&copied) {}
    std::unique_ptr<PictureObject> clone() const override {
        ++*copied_;
        gate_->await();
        return std::make_unique<HeldOnCopy>(*gate_, *copied_);
    }

private:
    printing_test::AnswerGate* gate_;
    std::atomic<int>* copied_;
};

// Quitting now while a print thread copies the picture: the process ends with that thread still running,
// so the window's canvas, its picture and its lock stay until then, however the closing window's widgets
// are cleaned up. Here the cleanup that follows the message loop runs while the thread is held, and the
// thread then goes on: it finishes its copy on the live picture, sees that it was abandoned and prints
// nothing.
TEST_F(ClosingWhilePrintingTest, APrintThreadAbandonedMidCopyOutlivesTheClosedWindowsCleanup) {
    resumePrintJobs();
    build();
    printing_test::AnswerGate copyGate(std::chrono::seconds(30));
    std::atomic<int> copied{0};
    DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    for (int i = 0; i < 50; ++i)
        window->canvas->objectList->addAsLast(std::make_unique<HeldOnCopy>(copyGate, copied));
    window->canvas->releaseDrawingMutex();
    EXPECT_TRUE(sendCommand(printing_test::kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return copied > 0; }, 10000));
    // Whatever waits for the canvas's lock as the closed window is cleaned up lets the copy go on, as the
    // user-interface thread's wait does for a print; the cleanup may come while closing runs the loop.
    const HMTX drawingMutex = window->canvas->drawingMutex;
    std::atomic<bool> cleanedUp{false};
    std::thread letGo([&] {
        while (!cleanedUp && !userInterfaceWaitsFor(drawingMutex))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        copyGate.answer();
    });
    QuestionWatch question(Qt::Key_Return);
    window->close();
    const bool asked = processEventsUntil([&] { return question.asked(); }, 10000);
    const bool closedAtOnce = processEventsUntil([&] { return closed(); }, 2000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cleanedUp = true;
    letGo.join();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(closedAtOnce) << "Return did not quit at once";
    EXPECT_TRUE(window->quitWithWorkAbandoned());
    EXPECT_TRUE(processEventsUntil([&] { return runningPrintThreads(window) == 0; }, 30000));
    EXPECT_EQ(copied.load(), 50);
    EXPECT_TRUE(printing_test::completePdfs(printDir.path()).empty());
}

// A print whose thread gets going only after the user quit now, and one commanded after it: neither
// counts as running, nor touches the picture, nor prints.
TEST_F(ClosingWhilePrintingTest, PrintsStartedLateOrAfterQuittingNowDoNothing) {
    resumePrintJobs();
    build();
    ASSERT_TRUE(processEventsUntil([] { return !spoolerQueryRunning(); }, 10000));
    printing_test::AnswerGate copyGate(std::chrono::seconds(30));
    std::atomic<int> copied{0};
    DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    window->canvas->objectList->addAsLast(std::make_unique<HeldOnCopy>(copyGate, copied));
    window->canvas->releaseDrawingMutex();
    printing_test::AnswerGate threadGate(std::chrono::seconds(30));
    std::atomic<bool> threadWaits{false};
    IThread::beforeNextRun(IThread::startsOf<PrintThreadFn>(), [&] {
        threadWaits = true;
        threadGate.await();
    });
    EXPECT_TRUE(sendCommand(printing_test::kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return threadWaits.load(); }, 10000));
    QuestionWatch question(Qt::Key_Return);
    window->close();
    ASSERT_TRUE(processEventsUntil([&] { return question.asked(); }, 10000));
    EXPECT_TRUE(question.text().contains("1 print on the printer INK")) << question.text().toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return closed(); }, 2000)) << "Return did not quit at once";
    ASSERT_TRUE(window->quitWithWorkAbandoned());
    EXPECT_TRUE(sendCommand(printing_test::kPrintCommand));
    threadGate.answer();
    // A print that went on would now be held copying the picture.
    processEventsUntil([&] { return runningPrintThreads(window) == 0 || copied > 0; }, 30000);
    EXPECT_EQ(copied.load(), 0);
    EXPECT_TRUE(workInFlight(window).empty());
    copyGate.answer();
    EXPECT_TRUE(processEventsUntil([&] { return runningPrintThreads(window) == 0; }, 30000));
    EXPECT_TRUE(printing_test::completePdfs(printDir.path()).empty());
    EXPECT_EQ(question.count(), 1);
}

// A disk whose sync of a picture file holds until the test lets it go, and then fails.
struct FailingSlowDisk {
    static inline std::atomic<bool> syncing{false};
    static inline std::atomic<bool> letGo{false};
    static int sync(int fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return ::fsync(fd);
        syncing = true;
        // A test that never lets go fails instead of hanging.
        for (int waited = 0; !letGo && waited < 30000; ++waited) ::usleep(1000);
        errno = EIO;
        return -1;
    }
    FailingSlowDisk() {
        syncing = false;
        letGo = false;
        setSafeFileCalls({&FailingSlowDisk::sync, std::rename});
    }
    ~FailingSlowDisk() {
        letGo = true;
        setSafeFileCalls(systemSafeFileCalls());
    }
};

// Quitting now while the save that closing started runs, and that save fails: the window stays with the
// changes, and it is no longer quitting. What the user gives it from then on is carried out: a print
// prints.
TEST_F(ClosingWhilePrintingTest, AfterQuittingNowIsUndoneByAFailedSaveThePrintsGivenThenPrint) {
    resumePrintJobs();
    build();
    setup();
    addProbe();
    window->fileName = IString(printDir.file("kept.PIC"));
    window->canvas->markChanged();
    {
        FailingSlowDisk disk;
        // Yes to saving, Yes to quitting now, OK to the failed save, Escape (Cancel) to the question about
        // unsaved changes that comes again.
        QuestionWatch question({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Escape});
        window->close();
        ASSERT_TRUE(processEventsUntil([&] { return question.count() >= 2; }, 10000));
        EXPECT_TRUE(FailingSlowDisk::syncing.load());
        FailingSlowDisk::letGo = true;
        ASSERT_TRUE(processEventsUntil([&] { return question.count() >= 4 && ioMutexFree(); }, 10000));
        EXPECT_TRUE(question.text(3).startsWith("The picture has unsaved changes")) << question.text(3).toStdString();
        processEventsFor(200);
        EXPECT_FALSE(closed());
        EXPECT_FALSE(window->quitWithWorkAbandoned());
        EXPECT_EQ(window->canvas->pictureSaved, 0);
    }
    EXPECT_TRUE(sendCommand(printing_test::kPrintCommand));
    EXPECT_TRUE(printThreadsFinish());
    EXPECT_EQ(printing_test::completePdfs(printDir.path()).size(), 1u);
}


// What the user changes while closing waits for a print is not dropped: once the print has ended, the
// question about unsaved changes comes, and Cancel keeps the window and the change. The change comes in
// the first moment, or after No (Escape) to the question about the print.
TEST_F(ClosingWhilePrintingTest, AChangeMadeWhileClosingWaitsForAPrintIsAskedAbout) {
    for (const bool afterTheQuestion : {false, true}) {
        SCOPED_TRACE(afterTheQuestion ? "after the question about the print" : "in the first moment");
        const auto hung = buildWithAHungPrint();
        ASSERT_FALSE(HasFailure());
        QuestionWatch question(Qt::Key_Escape);
        window->close();
        if (afterTheQuestion) {
            ASSERT_TRUE(processEventsUntil([&] { return question.asked(); }, 10000));
        }
        addChangedCircle(window, 60);
        hung->answer();
        ASSERT_TRUE(processEventsUntil([&] { return runningPrintThreads(window) == 0; }, 30000));
        const QString unsaved = QString::fromStdString(loadString(4200).str());
        EXPECT_TRUE(processEventsUntil(
            [&] { return question.asked() && question.text(question.count() - 1).startsWith(unsaved); }, 5000))
            << question.text(question.count() - 1).toStdString();
        processEventsFor(300);
        EXPECT_FALSE(closed());
        EXPECT_EQ(window->canvas->objectList->numberOfElements(), 1u);
        destroyWindow();
        for (const auto& entry : std::filesystem::directory_iterator(printDir.path()))
            std::filesystem::remove(entry.path());
    }
}

// A session's end (SIGTERM, SIGHUP, SIGINT) ends the editor as quitting now does, asking nothing: a save
// that runs ends first and keeps what it saves, hung prints are abandoned, the settings are written and no
// temporary file is left.
TEST_F(ClosingWhilePrintingTest, ASessionEndLetsTheSaveEndAndWritesTheSettings) {
    onSessionEndSignals([] {
        if (mainWindow) mainWindow->endSession();
    });
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        IMessageBox::resumeQuestions();
        const auto hung = buildWithAHungPrint();
        ASSERT_FALSE(HasFailure());
        TempDir files;
        addChangedCircle(window, 60);
        window->fileName = IString(files.file("house.PIC"));
        std::filesystem::remove(settingsDir.file("PVO.INI"));
        {
            SlowDisk disk(std::chrono::seconds(30), files.path());
            EXPECT_TRUE(sendCommand(6003));
            ASSERT_TRUE(processEventsUntil([] { return SlowDisk::syncing.load(); }, 10000));
            QuestionWatch question(Qt::Key_Escape);
            std::raise(signal);
            processEventsFor(300);
            EXPECT_FALSE(closed()) << "the window went while its save still ran";
            SlowDisk::letGo = true;
            EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 5000));
            EXPECT_EQ(question.count(), 0) << question.text().toStdString();
        }
        EXPECT_TRUE(window->quitWithWorkAbandoned());
        EXPECT_NE(files.read("house.PIC").find("\\circle{60}"), std::string::npos);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "a temporary file was left";
        EXPECT_TRUE(settingsWritten());
        hung->answer();
        destroyWindow();
    }
    IMessageBox::resumeQuestions();
}

}  // namespace
