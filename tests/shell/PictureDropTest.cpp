// Picture files dragged onto the canvas: which drags the canvas takes, and what a drop makes the main
// window do.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DialogRunning.h"
#include "ShellTestSupport.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IDMTargetEnterEvent.h"
#include "platform/gui/IDMTargetOperation.h"
#include "shell/PictureDropProvider.h"

namespace {

const std::string kPicture = "\\unitlength0.1mm\n\\linethickness{0.1pt}\n\\begin{picture}(1000,1000)\n";

class PictureDropTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        build();
    }

    std::unique_ptr<QMimeData> filesDrag(const std::vector<std::string>& names) const {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& name : names)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(files.file(name))));
        data->setUrls(urls);
        return data;
    }
    // Real Qt drag events on the canvas's widget; true when the canvas accepted them.
    bool dragEnters(const QMimeData* data) {
        QDragEnterEvent event(QPoint(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->canvas->widget(), &event);
        return event.isAccepted();
    }
    bool drops(const QMimeData* data) {
        QDropEvent event(QPointF(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->canvas->widget(), &event);
        return event.isAccepted();
    }

    // The provider's own judgement of a drag with these items; a refusal must say DOR_NEVERDROP.
    bool judged(const std::vector<IDMItem>& items) {
        PictureDropProvider provider;
        const IDMTargetOperation operation(items);
        IDMTargetEnterEvent event(window->canvas, operation);
        const bool accepted = provider.checkDragEnter(event);
        EXPECT_EQ(event.dropIndicator() == DOR_NEVERDROP, !accepted);
        return accepted;
    }
    IDMItem textItem(const std::string& name) const {
        return IDMItem("Plain Text", IString(files.path() + "/"), IString(name));
    }

    TempDir files;
};

TEST_F(PictureDropTest, TheCanvasTakesTextFilesWhoseFirstLineIsExactlyTheUnitLength) {
    const struct {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"house.PIC", kPicture, true},
        {"house.txt", kPicture, true},
        {"house.bak", kPicture, true},
        {"house", kPicture, true},
        {"crlf.PIC", "\\unitlength0.1mm\r\n\\begin{picture}(10,10)\r\n", true},
        {"unended.PIC", "\\unitlength0.1mm", true},
        {"blank.PIC", "\\unitlength0.1mm \n", false},
        {"comment.PIC", "\\unitlength0.1mm% house\n", false},
        {"indented.PIC", " \\unitlength0.1mm\n", false},
        {"lonecr.PIC", "\\unitlength0.1mm\rx\n", false},
        {"second.PIC", "\n\\unitlength0.1mm\n", false},
        {"other.PIC", "\\unitlength1mm\n", false},
        {"empty.PIC", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.write(c.name, c.text);
        const auto data = filesDrag({c.name});
        EXPECT_EQ(dragEnters(data.get()), c.accepted);
        EXPECT_EQ(judged({textItem(c.name)}), c.accepted);
    }
}

TEST_F(PictureDropTest, TheTypesMustNamePlainTextAndTheFileMustBeReadable) {
    files.write("house.PIC", kPicture);
    std::filesystem::create_directory(files.file("folder"));
    const IString directory(files.path() + "/");

    EXPECT_TRUE(judged({IDMItem("Bitmap,Plain Text,Unknown", directory, "house.PIC")}));
    EXPECT_FALSE(judged({IDMItem("plain text", directory, "house.PIC")}));
    EXPECT_FALSE(judged({IDMItem("", directory, "house.PIC")}));
    EXPECT_FALSE(judged({textItem("missing.PIC")}));
    EXPECT_FALSE(judged({textItem("folder")}));

    // A PNG is no text file, whatever it holds after its signature.
    files.write("house.png", "\x89PNG\r\n\x1a\n" + kPicture);
    const auto png = filesDrag({"house.png"});
    EXPECT_FALSE(dragEnters(png.get()));
}

TEST_F(PictureDropTest, OnlyTheFirstItemOfADragIsTested) {
    files.write("house.PIC", kPicture);
    files.write("notes.txt", "shopping list\n");

    EXPECT_TRUE(judged({textItem("house.PIC"), textItem("notes.txt")}));
    EXPECT_FALSE(judged({textItem("notes.txt"), textItem("house.PIC")}));
    const auto pictureFirst = filesDrag({"house.PIC", "notes.txt"});
    const auto notesFirst = filesDrag({"notes.txt", "house.PIC"});
    EXPECT_TRUE(dragEnters(pictureFirst.get()));
    EXPECT_FALSE(dragEnters(notesFirst.get()));
    EXPECT_FALSE(drops(notesFirst.get()));
}

TEST_F(PictureDropTest, EachDroppedFileIsPostedByItsFullNameAndReadInTurn) {
    files.write("one.PIC", kPicture + "\\put(100,100){\\circle{40}}\n\\end{picture}\n");
    files.write("two",
                kPicture + "\\put(100,100){\\circle{40}}\n\\put(300,300){\\circle{60}}\n\\end{picture}\n");
    std::vector<std::string> posted;
    FunctionHandler commands([&](IEvent& e) {
        if (e.eventId() == WM_COMMAND && ICommandEvent(e).commandId() == 6500)
            posted.push_back(static_cast<IString*>(e.parameter2().asPointer())->str());
        return false;
    });
    commands.handleEventsFor(window);

    const auto data = filesDrag({"one.PIC", "two"});
    ASSERT_TRUE(dragEnters(data.get()));
    EXPECT_TRUE(drops(data.get()));
    // The drop only posts: nothing is read and no lock is taken until the commands come in turn.
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(window->canvas->objectList->numberOfElements(), 0u);
    ASSERT_EQ(DosRequestIoLock(window->canvas->ioMutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
    DosReleaseIoLock(window->canvas->ioMutex);

    EXPECT_TRUE(processEventsUntil(
        [&] {
            if (posted.size() < 2 || window->fileName.str() != files.file("two")) return false;
            return ioMutexFree() && window->infoArea->text() == "Ready";
        },
        10000));
    EXPECT_EQ(posted, (std::vector<std::string>{files.file("one.PIC"), files.file("two")}));
    EXPECT_EQ(window->canvas->objectList->numberOfElements(), 2u);
    EXPECT_EQ(window->title->viewText().str(), "two");
}

// A file dropped while another file operation runs, however long, is read once it has ended; the window
// answers meanwhile and says nothing.
TEST_F(PictureDropTest, AFileDroppedDuringAnotherFileOperationIsReadOnceItHasEnded) {
    files.write("one.PIC", kPicture + "\\put(100,100){\\circle{40}}\n\\end{picture}\n");
    MessageBoxWatch boxes;
    // A file operation of its own, as a file thread holds ioMutex while it reads or writes.
    std::atomic<bool> held{false}, done{false};
    std::thread operation([&] {
        DosRequestIoLock(window->canvas->ioMutex, SEM_INDEFINITE_WAIT);
        held = true;
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        DosReleaseIoLock(window->canvas->ioMutex);
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto data = filesDrag({"one.PIC"});
    ASSERT_TRUE(dragEnters(data.get()));
    EXPECT_TRUE(drops(data.get()));
    processEventsFor(600);
    EXPECT_EQ(window->canvas->objectList->numberOfElements(), 0u);
    done = true;
    operation.join();
    EXPECT_TRUE(processEventsUntil(
        [&] { return window->fileName.str() == files.file("one.PIC") && ioMutexFree(); }, 10000));
    EXPECT_EQ(window->canvas->objectList->numberOfElements(), 1u);
    EXPECT_TRUE(boxes.texts.empty()) << "a message came up: " << boxes.texts.front().toStdString();
}

// Files dropped by the hundred are read one after another, and the window handles its events between
// them: no drop waits on the window's thread for the read before it.
TEST_F(PictureDropTest, ManyFilesDroppedAtOnceDoNotHoldUpTheWindowBetweenThem) {
    // Reads that take a while each, so that a window waiting for the read before each drop is held up
    // for seconds, while the whole test stays well within its time limit on a loaded machine.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // Slower tenfold there: fewer, for the time limit of a test.
    constexpr int kFiles = 30;
#else
    constexpr int kFiles = 200;
#endif
    constexpr int kObjects = 200;
    std::string picture = kPicture;
    for (int i = 0; i < kObjects; ++i)
        picture += "\\put(" + std::to_string(100 + 10 * i) + ",100){\\circle{40}}\n";
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        names.push_back("drop" + std::to_string(i) + ".PIC");
        files.write(names.back(), picture);
    }
    const auto data = filesDrag(names);
    ASSERT_TRUE(dragEnters(data.get()));

    // The longest time between two turns of a timer while the drops are read.
    QElapsedTimer clock;
    qint64 lastTurn = 0, longestGap = 0;
    QTimer turns;
    turns.setInterval(5);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTurn);
        lastTurn = now;
    });
    clock.start();
    turns.start();
    EXPECT_TRUE(drops(data.get()));
    EXPECT_TRUE(processEventsUntil(
        [&] { return window->fileName.str() == files.file(names.back()) && ioMutexFree(); }, 300000));
    turns.stop();
    EXPECT_LT(longestGap, 1000) << "the window was held up for " << longestGap << " ms";
    EXPECT_EQ(window->canvas->objectList->numberOfElements(), static_cast<std::size_t>(kObjects));
    EXPECT_EQ(window->infoArea->text(), "Ready");
}

}  // namespace
