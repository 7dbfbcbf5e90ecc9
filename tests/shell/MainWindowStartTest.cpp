// Starting the main window: the frame and its parts on a first start, what the settings file changes
// of them, the window placement, the source directory and a picture file named on the command line.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QScreen>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "GrowingFile.h"
#include "ShellTestSupport.h"
#include "canvas/DrawingViewPort.h"
#include "common/ModalDialogs.h"
#include "picfile/Settings.h"
#include "platform/gui/IGraphicPushButton.h"

namespace {

using MainWindowStartTest = MainWindowFixture;

TEST_F(MainWindowStartTest, FirstStartWithoutASettingsFile) {
    ASSERT_FALSE(std::filesystem::exists(settingsDir.file("PVO.INI")));
    build();
    // The platform's place and size for a new window.
    const QSize desktop = QGuiApplication::primaryScreen()->availableGeometry().size();
    const IRectangle frame = window->frameRect();
    EXPECT_EQ(frame.width(), desktop.width() * 2 / 3);
    EXPECT_EQ(frame.height(), desktop.height() * 2 / 3);

    EXPECT_EQ(window->title->text(), "Pictavo - Untitled");
    EXPECT_EQ(window->fileName, "Untitled");
    EXPECT_EQ(window->infoArea->text(), "Ready");
    EXPECT_EQ(window->extensionSize(window->infoArea), window->infoArea->fontMaxCharHeight());
    EXPECT_EQ(window->extensionSize(window->statusLine), 34u);
    EXPECT_EQ(window->extensionSize(window->toolPalette), 78u);
    EXPECT_TRUE(window->statusLine->isShowing());
    EXPECT_TRUE(window->infoArea->isShowing());
    EXPECT_EQ(window->client(), window->viewPort);

    // The select tool is current and named; the raster and snapping buttons show both switches on.
    EXPECT_EQ(window->currentToolIndex, 0);
    EXPECT_EQ(window->statusLine->shownToolName, window->canvas->tools[0]->toolName());
    for (int i : {0, 22, 23})
        EXPECT_TRUE(window->toolPalette->buttons[static_cast<std::size_t>(i)]->isHighlighted());
    EXPECT_EQ(window->toolPalette->currentButton, 0);

    EXPECT_EQ(zoomMode, 2);
    EXPECT_DOUBLE_EQ(window->canvas->zoom, 0.6);
    EXPECT_FALSE(window->menuBar->isItemChecked(6201));
    EXPECT_FALSE(window->menuBar->isItemChecked(6202));
    EXPECT_TRUE(window->menuBar->isItemChecked(6203));
    EXPECT_EQ(window->canvas->pictureSaved, 1);

    // The source directory is the settings directory, and the program works in it.
    EXPECT_EQ(SourcePath, settingsDir.path());
    EXPECT_EQ(window->workingDirectory, settingsDir.path());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(settingsDir.path()));
}

struct StoredSwitches {
    const char* name;
    int showStatus, showInfo, showRaster, snap;
};

TEST_F(MainWindowStartTest, TheSettingsFileHidesTheStatusAndInfoLinesAndReleasesTheSwitchButtons) {
    const StoredSwitches cases[] = {
        {"all on", 1, 1, 1, 1},     {"no status line", 0, 1, 1, 1}, {"no info line", 1, 0, 1, 1},
        {"raster off", 1, 1, 0, 1}, {"snapping off", 1, 1, 1, 0},
    };
    for (const StoredSwitches& c : cases) {
        writeSettings(0, 0, 0, 0, 0, c.showStatus, c.showInfo, c.showRaster, c.snap);
        build();
        EXPECT_EQ(window->isAnExtension(window->statusLine), c.showStatus == 1) << c.name;
        EXPECT_EQ(window->statusLine->isShowing(), c.showStatus == 1) << c.name;
        EXPECT_EQ(window->isAnExtension(window->infoArea), c.showInfo == 1) << c.name;
        EXPECT_EQ(window->infoArea->isShowing(), c.showInfo == 1) << c.name;
        EXPECT_EQ(window->toolPalette->buttons[22]->isHighlighted(), c.showRaster == 1) << c.name;
        EXPECT_EQ(window->toolPalette->buttons[23]->isHighlighted(), c.snap == 1) << c.name;
        EXPECT_EQ(window->toolPalette->currentButton, 0) << c.name;

        // The tools' reports reach the status line only while it can be seen; either way they are taken.
        IEvent position(window, positionEvent, 1234, 567);
        EXPECT_TRUE(window->dispatch(position)) << c.name;
        const IString text = "Length 1.00 cm";
        IEvent status(window, statusTextEvent, static_cast<const void*>(&text), 0);
        EXPECT_TRUE(window->dispatch(status)) << c.name;
        if (c.showStatus) {
            EXPECT_DOUBLE_EQ(window->statusLine->positionXCm, 12.34) << c.name;
            EXPECT_DOUBLE_EQ(window->statusLine->positionYCm, 5.67) << c.name;
            EXPECT_EQ(window->statusLine->shownStatusText, text) << c.name;
        } else {
            EXPECT_DOUBLE_EQ(window->statusLine->positionXCm, 0.0) << c.name;
            EXPECT_EQ(window->statusLine->shownStatusText, "") << c.name;
        }
        destroyWindow();
    }
}

TEST_F(MainWindowStartTest, AStoredPlacementIsRestoredAndAWidthOfZeroMeansNone) {
    writeSettings(100, 120, 500, 400, 0);
    build();
    EXPECT_EQ(window->frameRect(), IRectangle(100, 120, 600, 520));
    destroyWindow();

    writeSettings(100, 120, 0, 400, 0);
    build();
    const QSize desktop = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_EQ(window->frameRect().width(), desktop.width() * 2 / 3);
}

TEST_F(MainWindowStartTest, AMaximizedFrameIsPlacedFirstAndReturnsThereWhenRestored) {
    const IRectangle placed(100, 120, 600, 520);
    writeSettings(100, 120, 500, 400, 1);
    build();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->frameRestoreRect(), placed);
    window->restore();
    EXPECT_TRUE(processEventsUntil([&] { return window->frameRect() == placed; }));
    EXPECT_FALSE(window->isMaximized());
}

TEST_F(MainWindowStartTest, ASourcePathThatIsGoneFallsBackToTheSettingsDirectory) {
    TempDir elsewhere;
    std::filesystem::current_path(elsewhere.path());
    writeSettings(0, 0, 0, 0, 0, 1, 1, 1, 1, settingsDir.path() + "/gone");
    build();
    EXPECT_EQ(SourcePath, settingsDir.path());
    EXPECT_EQ(window->workingDirectory, settingsDir.path());
    // The current directory stays where the process found it.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(elsewhere.path()));
    window->close();
    EXPECT_NE(settingsText().find("SourcePath=" + settingsDir.path() + "\n"), std::string::npos);
}

TEST_F(MainWindowStartTest, APictureFileNamedOnTheCommandLineIsReadAtTheStart) {
    settingsDir.write("house.pic",
                      "\\unitlength0.1mm\n"
                      "\\linethickness{0.1pt}\n"
                      "\\begin{picture}(2970,2100)\n"
                      "\\put(100,100){\\circle{50}}\n"
                      "\\put(200,100){\\line(1,0){300}}\n"
                      "\\end{picture}");
    setArguments({settingsDir.file("house.pic")});
    build();
    ASSERT_TRUE(fileOperationEnds());
    EXPECT_EQ(window->canvas->objectList->numberOfElements(), 2u);
    EXPECT_EQ(window->fileName, settingsDir.file("house.pic"));
    EXPECT_EQ(window->title->text(), "Pictavo - house.pic");
    EXPECT_EQ(window->infoArea->text(), "Ready");
    EXPECT_EQ(window->canvas->pictureSaved, 1);
    EXPECT_EQ(window->canvas->lastPoint, IPoint(-1, -1));
    // The page of the file, A4 landscape, at zoom 0.6.
    EXPECT_EQ(landscape, 1);
    const ISize page = window->canvas->windowSize();
    EXPECT_GT(page.width(), page.height());
    EXPECT_NEAR(page.width(), 2970 * 0.6, 1.0);
    // Both locks are free again.
    EXPECT_EQ(DosRequestIoLock(window->canvas->ioMutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
    DosReleaseIoLock(window->canvas->ioMutex);
    EXPECT_FALSE(currentThreadHolds(window->canvas->drawingMutex));
}

// A picture file named on the command line is read as Open reads it: beside the window, which comes up
// and handles its events while the read goes on, here for as long as another program keeps the file
// growing; once it stops, the picture read is shown as Open shows it.
TEST_F(MainWindowStartTest, AFileThatKeepsGrowingIsReadBesideTheAnsweringWindow) {
    GrowingFile file(settingsDir.file("growing.PIC"), "\\unitlength0.1mm\n\\put(100,100){\\circle{50}}\n");
    setArguments({file.path()});
    build();
    ASSERT_FALSE(ioMutexFree()) << "the read was over when the window came up";
    // The window's thread handles what is posted to it, and the read still runs.
    bool handled = false;
    FunctionHandler probe([&](IEvent& e) {
        if (e.eventId() != WM_USER + 20) return false;
        handled = true;
        return true;
    });
    probe.handleEventsFor(window);
    window->windowPostEvent(WM_USER + 20);
    EXPECT_TRUE(processEventsUntil([&] { return handled; }, 5000));
    // Read on past what the file held when the window came up, the window answering all the while.
    EXPECT_TRUE(processEventsUntil([&] { return file.furthestRead() > file.startSize() + (1 << 20); }, 30000));
    EXPECT_FALSE(ioMutexFree());
    EXPECT_EQ(window->infoArea->text(), "Reading " + file.path() + " ...");

    file.stopGrowing();
    ASSERT_TRUE(fileOperationEnds(60000));
    EXPECT_EQ(window->canvas->objectList->numberOfElements(), 1u);
    EXPECT_EQ(window->fileName, file.path());
    EXPECT_EQ(window->title->text(), "Pictavo - growing.PIC");
    EXPECT_EQ(window->infoArea->text(), "Ready");
    EXPECT_EQ(window->canvas->pictureSaved, 1);
}

// The source directory becomes the current one during start-up; a relative name still means the file
// seen from where the editor was started, not a file of that name in the source directory.
TEST_F(MainWindowStartTest, ARelativeNameOnTheCommandLineIsTakenFromTheStartingDirectory) {
    const std::string circle = "\\unitlength0.1mm\n\\put(100,100){\\circle{50}}\n";
    TempDir started;
    std::filesystem::create_directory(started.file("pics"));
    started.write("pics/house.PIC", circle);
    // The same name beside the settings, which must not be the one read.
    settingsDir.write("house.PIC", circle + "\\put(200,100){\\circle{50}}\n");
    writeSettings(0, 0, 0, 0, 0);
    const struct {
        const char* startedIn;
        const char* argument;
    } cases[] = {{"pics", "house.PIC"}, {"", "pics/house.PIC"}, {"pics", "../pics/house.PIC"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const std::string startDirectory = *c.startedIn ? started.file(c.startedIn) : started.path();
        std::filesystem::current_path(startDirectory);
        setArguments({c.argument});
        answerMessageBoxes("1");
        testing::internal::CaptureStderr();
        build();
        EXPECT_TRUE(fileOperationEnds());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(said, "message box answered"), 0) << said;
        EXPECT_EQ(window->canvas->objectList->numberOfElements(), 1u);
        EXPECT_EQ(window->fileName.str(), startDirectory + "/" + c.argument);
        EXPECT_EQ(window->title->text(), "Pictavo - house.PIC");
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(settingsDir.path()));
        destroyWindow();
    }
}

TEST_F(MainWindowStartTest, AFileThatIsNoPictureFileLeavesAnEmptyUntitledPictureAndSaysSo) {
    for (const char* text : {"\\unitlength0.1mm \n\\put(1,1){\\circle{50}}\n", ""}) {
        settingsDir.write("notes.txt", text);
        setArguments({settingsDir.file("notes.txt")});
        answerMessageBoxes("1,1");
        testing::internal::CaptureStderr();
        build();
        EXPECT_TRUE(fileOperationEnds());
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(shown, "message box answered"), 1) << shown;
        EXPECT_NE(shown.find("not a Pictavo picture file"), std::string::npos) << shown;
        EXPECT_TRUE(window->canvas->objectList->isEmpty());
        EXPECT_EQ(window->fileName, "Untitled");
        EXPECT_EQ(window->title->text(), "Pictavo - Untitled");
        EXPECT_EQ(window->canvas->pictureSaved, 1);
        EXPECT_EQ(DosRequestIoLock(window->canvas->ioMutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
        DosReleaseIoLock(window->canvas->ioMutex);
        destroyWindow();
    }
    // A file that does not exist leaves the picture untitled too.
    setArguments({settingsDir.file("missing.pic")});
    answerMessageBoxes("1");
    testing::internal::CaptureStderr();
    build();
    EXPECT_TRUE(fileOperationEnds());
    EXPECT_EQ(count(testing::internal::GetCapturedStderr(), "message box answered"), 1);
    EXPECT_EQ(window->fileName, "Untitled");
}

// Starting with a FIFO, a directory or a missing name: the window comes up at once (the reading never
// waits in opening) and the message says what the name is. A start that blocks is freed by a writer that
// opens the FIFO from another thread, so that the test fails instead of hanging.
TEST_F(MainWindowStartTest, ANameThatIsNoRegularFileIsRefusedWithoutWaitingAndSaysWhatItIs) {
    const std::string fifo = settingsDir.file("pipe.PIC");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(settingsDir.file("folder.PIC"));
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {fifo, "This is a named pipe (FIFO), not a picture file: " + fifo},
        {settingsDir.file("folder.PIC"), "This is a directory, not a picture file: " + settingsDir.file("folder.PIC")},
        {settingsDir.file("missing.PIC"),
         "There is no such file: " + settingsDir.file("missing.PIC") + " (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setArguments({c.name});
        answerMessageBoxes("1");
        // A start that blocks in opening the FIFO is let go by a writer after 3 s; the writer can open
        // the FIFO only while a reader has it open, so that it opened at all means the start opened it.
        std::atomic<bool> started{false}, startOpenedTheFifo{false};
        std::thread unblock([&] {
            for (int waited = 0; waited < 300 && !started; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (started) return;
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                startOpenedTheFifo = true;
                ::close(writer);
            }
        });
        testing::internal::CaptureStderr();
        build();
        EXPECT_TRUE(fileOperationEnds(5000));
        const std::string shown = testing::internal::GetCapturedStderr();
        started = true;
        unblock.join();
        EXPECT_FALSE(startOpenedTheFifo) << "the start waited in opening the file";
        EXPECT_EQ(count(shown, "message box answered 1: " + c.message), 1) << shown;
        EXPECT_EQ(window->fileName, "Untitled");
        EXPECT_TRUE(window->canvas->objectList->isEmpty());
        EXPECT_EQ(DosRequestIoLock(window->canvas->ioMutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
        DosReleaseIoLock(window->canvas->ioMutex);
        destroyWindow();
    }
}

TEST_F(MainWindowStartTest, TheMessageAboutAFileThatIsNoPictureStandsOverTheShownAndPaintedWindow) {
    settingsDir.write("notes.txt", "Shopping: bread, milk\n");
    setArguments({settingsDir.file("notes.txt")});
    bool ownerShown = false, ownerPainted = false;
    QString text;
    whenModalDialogShows([&](QWidget* box) {
        text = qobject_cast<QMessageBox*>(box) ? qobject_cast<QMessageBox*>(box)->text() : QString();
        QWidget* owner = box->parentWidget();
        ownerShown = owner && owner->isVisible();
        // Most of the window is the white page once it is painted; unpainted, it is black.
        const auto whiteShare = [owner] {
            const QImage image = owner->grab().toImage();
            long white = 0;
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4) white += image.pixel(x, y) == qRgb(255, 255, 255);
            return double(white) / ((image.height() / 4 + 1) * (image.width() / 4 + 1));
        };
        ownerPainted = ownerShown && processEventsUntil([&] { return whiteShare() > 0.3; });
        if (auto* b = qobject_cast<QMessageBox*>(box)) b->button(QMessageBox::Ok)->click();
    });
    build();
    EXPECT_TRUE(fileOperationEnds());
    EXPECT_TRUE(text.contains(QStringLiteral("not a Pictavo picture file"))) << text.toStdString();
    EXPECT_TRUE(ownerShown);
    EXPECT_TRUE(ownerPainted);
    EXPECT_EQ(window->fileName, "Untitled");
}

}  // namespace
