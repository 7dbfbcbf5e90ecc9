// The print command: refused without a printer, otherwise one document per command, printed in a print
// thread from a copy of the picture, into the queue or the print file; closing the window waits for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QRadioButton>
#include <QRegularExpression>
#include <QString>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DialogRunning.h"
#include "PrintingTestSupport.h"
#include "common/OwnCupsQueue.h"
#include "common/ResidentMemory.h"
#include "common/SilentServer.h"
#include "common/StandInPrintSystem.h"
#include "platform/gui/FakeQueueSource.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/LineObject.h"
#include "model/TextObject.h"
#include "platform/gui/PictureTextMetrics.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/core/RegularFile.h"

using namespace printing_test;

namespace {

QString resourceText(unsigned long id) { return QString::fromStdString(loadString(id).str()); }

// An object that notes each time a print job draws it (the screen's drawing is left alone) and takes
// its time there, so that a job lasts long enough to be overtaken.
class PrintProbe : public PictureObject {
public:
    struct Draw {
        std::thread::id thread;
        bool underDrawingMutex = false;
        // The documents finished when the job drew this object.
        std::vector<std::string> finishedBefore;
    };
    struct Log {
        IPresSpaceHandle screen;
        HMTX drawingMutex = 0;
        std::string printDirectory;
        int milliseconds = 0;
        std::mutex mutex;
        std::vector<Draw> draws;
        std::atomic<int> started{0};
    };

    explicit PrintProbe(Log& log) : log_(&log) {}
    // The print thread draws a copy of the picture: the copy notes its drawing in the same log.
    std::unique_ptr<PictureObject> clone() const override { return std::make_unique<PrintProbe>(*log_); }
    void draw(IPresSpaceHandle hps) override {
        if (hps == log_->screen) return;
        ++log_->started;
        Draw d{std::this_thread::get_id(), currentThreadHolds(log_->drawingMutex),
               completePdfs(log_->printDirectory)};
        std::this_thread::sleep_for(std::chrono::milliseconds(log_->milliseconds));
        const std::lock_guard lock(log_->mutex);
        log_->draws.push_back(d);
    }

private:
    Log* log_;
};

// An object whose copying for a print goes on only once the window waits for the picture or the test lets it:
// the print then hands the picture to the window in the middle of its copy, as a long picture's print does.
class CopyGate : public PictureObject {
public:
    struct State {
        HMTX drawingMutex = 0;
        std::atomic<bool> copying{false}, open{false};
    };
    explicit CopyGate(State& state) : state_(&state) {}
    std::unique_ptr<PictureObject> clone() const override {
        state_->copying = true;
        QElapsedTimer waited;
        waited.start();
        while (!state_->open && !userInterfaceWaitsFor(state_->drawingMutex) && waited.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::make_unique<CircleObject>(IPoint(900, 900), 80);
    }
    void draw(IPresSpaceHandle) override {}

private:
    State* state_;
};

// The fake queues, answering only when the test lets them, as a slow CUPS would; each question notes its
// thread. A question that is never let through is answered after ten seconds, so that a window that
// waits for it makes the test fail instead of hang; not sooner, or a window that a loaded machine builds
// slowly finds the print system answered before its command comes.
class SlowQueues : public FakeQueueSource {
public:
    explicit SlowQueues(const std::string& directory)
        : FakeQueueSource(standardQueues(), "INK;", IString(directory)) {}

    std::vector<QueueDescription> queues() override {
        awaitAnswer();
        return FakeQueueSource::queues();
    }
    IString profileDefault() override {
        awaitAnswer();
        return FakeQueueSource::profileDefault();
    }
    void answer() { gate_.answer(); }
    std::vector<std::thread::id> askedOn() { return gate_.askedOn(); }

private:
    void awaitAnswer() { gate_.await(); }

    AnswerGate gate_{std::chrono::seconds(10)};
};

// Queues that answered the question for them, whose print system then stops answering when asked for a
// printer's paper: the question waits until the test lets it, or five seconds, so that a window that
// waits for it makes the test fail instead of hang. Each question notes its thread.
class SilentPaperQueues : public FakeQueueSource {
public:
    explicit SilentPaperQueues(const std::string& directory)
        : FakeQueueSource(standardQueues(), "INK;", IString(directory)) {}

    void askedForPageSizes() override { gate_.await(); }
    void answer(bool answering = true) { gate_.answer(answering); }
    std::vector<std::thread::id> askedOn() { return gate_.askedOn(); }

private:
    AnswerGate gate_{std::chrono::seconds(5)};
};

// A print system that cannot be asked: every question about its queues fails.
class FailingQueues : public FakeQueueSource {
public:
    explicit FailingQueues(const std::string& directory) : FakeQueueSource({}, "", IString(directory)) {}
    std::vector<QueueDescription> queues() override { throw std::runtime_error("the print system failed"); }
};

class PrintCommandsTest : public PrintingFixture {
protected:
    void add(std::unique_ptr<PictureObject> object) {
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        window->canvas->objectList->addAsLast(std::move(object));
        window->canvas->releaseDrawingMutex();
    }

    void addProbe(int milliseconds) {
        probes.screen = window->canvas->keptPresSpace;
        probes.drawingMutex = window->canvas->drawingMutex;
        probes.printDirectory = printDir.path();
        probes.milliseconds = milliseconds;
        add(std::make_unique<PrintProbe>(probes));
    }

    // Print to file into that name, chosen in the printer dialog.
    void choosePrintFile(const std::string& file) {
        runPrinterDialog([&](QWidget* d) {
            if (!isCheckBoxSelected(d, kPrintToFile)) pressButton(d, kPrintToFile);
            setEntryText(d, kPrintFileField, QString::fromStdString(file));
            pressButton(d, DID_OK);
        });
        ASSERT_EQ(setup().jobDCType, OD_DIRECT);
    }

    bool drawingMutexIsFree() {
        return std::async(
                   std::launch::async,
                   [this] {
                       if (DosRequestMutexSem(window->canvas->drawingMutex, SEM_IMMEDIATE_RETURN) != NO_ERROR)
                           return false;
                       DosReleaseMutexSem(window->canvas->drawingMutex);
                       return true;
                   })
            .get();
    }

    void TearDown() override {
        EXPECT_TRUE(boxes.texts.empty()) << "a message box came up: " << boxes.texts.front().toStdString();
        PrintingFixture::TearDown();
    }

    PrintProbe::Log probes;
    // Answers every message box with OK, so that none can hold a test up, and notes it.
    MessageBoxWatch boxes;
};

TEST_F(PrintCommandsTest, WithoutAPrinterPrintingIsRefusedWithAMessageAndNoThread) {
    struct Case {
        const char* name;
        std::function<void()> before, after;
        unsigned long message;
    } cases[] = {
        {"no print queue", [] { useFakeQueuesForTesting({}, ""); },
         [this] { EXPECT_EQ(setup().queueCount, 0); }, 4100},
        {"no presentation space for the printer", [] {},
         [this] {
             setup().pageUnits = 0;
             EXPECT_EQ(setup().selectPrinter(false), 2);
         },
         4101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        build();
        c.after();
        EXPECT_TRUE(sendCommand(kPrintCommand));
        EXPECT_EQ(boxes.texts, (std::vector<QString>{resourceText(c.message)}));
        EXPECT_EQ(boxes.owners, (std::vector<QWidget*>{window->widget()}));
        boxes.texts.clear();
        boxes.owners.clear();
        EXPECT_EQ(runningPrintThreads(window), 0);
        processEventsFor(200);
        EXPECT_TRUE(std::filesystem::is_empty(printDir.path()));
        destroyWindow();
        useFakeQueuesForTesting(standardQueues(), "INK;");
    }
}

TEST_F(PrintCommandsTest, TheWindowComesUpBeforeTheSpoolerAnswersAndPrintingWaitsForTheAnswer) {
    const auto slow = std::make_shared<SlowQueues>(printDir.path());
    useQueueSourceForTesting(slow);
    build();

    // The command comes before the answer; the job still goes to the default queue.
    std::thread answering([&slow] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        slow->answer();
    });
    EXPECT_TRUE(sendCommand(kPrintCommand));
    // The window did not wait: it says that it asks the print system, and prints once it has answered.
    EXPECT_EQ(window->infoArea->text(), loadString(4030));
    EXPECT_TRUE(waitsForSpooler(window));
    answering.join();
    ASSERT_TRUE(processEventsUntil([&] { return !waitsForSpooler(window); }, 10000));
    ASSERT_TRUE(printThreadsFinish());
    EXPECT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf"}));
    EXPECT_STREQ(setup().queueName, "INK");
    const std::vector<std::thread::id> asked = slow->askedOn();
    ASSERT_FALSE(asked.empty());
    for (const std::thread::id& thread : asked)
        EXPECT_NE(thread, std::this_thread::get_id()) << "the user-interface thread asked the spooler";
}

// A print system that stops answering once the printers are known holds up the print, not the window:
// the job is sent beside it, with the picture free for paints and commands meanwhile.
TEST_F(PrintCommandsTest, APrintSystemThatStopsAnsweringWhenAJobOpensDoesNotHoldUpTheWindow) {
    const auto silenced = std::make_shared<HungQueues>(printDir.path(), std::chrono::seconds(3));
    useQueueSourceForTesting(silenced);
    build();
    add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    ASSERT_TRUE(processEventsUntil([] { return !spoolerQueryRunning(); }, 10000));
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(sendCommand(kPrintCommand));
    // The command alone: how soon the print thread then gets to the print system is the scheduler's
    // business (over a second under a thread sanitizer on a loaded machine).
    EXPECT_LT(waited.elapsed(), 1000) << "the window sent the job itself";
    ASSERT_TRUE(processEventsUntil([&] { return silenced->asked() > 0; }, 10000));
    EXPECT_TRUE(drawingMutexIsFree()) << "the print thread holds the picture while the print system is silent";
    waited.restart();
    EXPECT_TRUE(sendCommand(6108));  // Select all
    EXPECT_LT(waited.elapsed(), 500) << "Select all waited for the print";
    silenced->answer();
    ASSERT_TRUE(printThreadsFinish());
    EXPECT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf"}));
}

TEST_F(PrintCommandsTest, AnEmptyPictureStillGivesADocumentNamedAfterTheTitle) {
    build();
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(printThreadsFinish());
    EXPECT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf"}));
    const QString info = runProgram("pdfinfo", {QString::fromStdString(printDir.file("INK-1.pdf"))});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    const QString title = QRegularExpression::escape(QString::fromStdString(window->title->text().str()));
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+" + title + "\n"))) << info.toStdString();
    EXPECT_EQ(window->infoArea->text(), loadString(4000));
    EXPECT_TRUE(drawingMutexIsFree());
    EXPECT_EQ(setup().jobDC, 0u);
    EXPECT_FALSE(setup().jobPS);
}

TEST_F(PrintCommandsTest, ASelectedObjectPrintsLikeAnUnselectedOne) {
    build();
    add(std::make_unique<LineObject>(IPoint(200, 2000), 1, 1, 600));
    add(std::make_unique<BoxObject>(IPoint(300, 300), 800, 400, 0));
    add(std::make_unique<CircleObject>(IPoint(1400, 1200), 300));
    add(std::make_unique<TextObject>(IPoint(300, 1000), "Printed text"));

    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(printThreadsFinish());
    window->selectAll();
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(printThreadsFinish());
    ASSERT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf", "INK-2.pdf"}));

    const QImage unselected = renderFirstPage(printDir.file("INK-1.pdf"), printDir.path(), "unselected");
    const QImage selected = renderFirstPage(printDir.file("INK-2.pdf"), printDir.path(), "selected");
    ASSERT_FALSE(unselected.isNull());
    EXPECT_GT(darkPixels(unselected), 500) << "the objects are missing from the page";
    EXPECT_TRUE(selected == unselected) << "the selection shows on paper";
    for (const char* file : {"INK-1.pdf", "INK-2.pdf"})
        EXPECT_TRUE(runProgram("pdftotext", {QString::fromStdString(printDir.file(file)), "-"})
                        .contains("Printed text"))
            << file;
}

TEST_F(PrintCommandsTest, PrintToFileWritesThePdfIntoThePrintFile) {
    build();
    struct Case {
        const char* name;
        std::string fileName;
        std::string expected;
    } cases[] = {
        // The window's start-up made the settings directory the working directory.
        {"the default name, in the working directory", "",
         (std::filesystem::current_path() / "PRINTER.OUT").string()},
        {"a name of the user's", printDir.file("picture.pdf"), printDir.file("picture.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(c.expected);
        runPrinterDialog([&](QWidget* d) {
            if (!isCheckBoxSelected(d, kPrintToFile)) pressButton(d, kPrintToFile);
            if (!c.fileName.empty()) setEntryText(d, kPrintFileField, QString::fromStdString(c.fileName));
            pressButton(d, DID_OK);
        });
        ASSERT_EQ(setup().jobDCType, OD_DIRECT);
        EXPECT_TRUE(sendCommand(kPrintCommand));
        ASSERT_TRUE(printThreadsFinish());
        EXPECT_TRUE(isCompletePdf(c.expected)) << c.expected;
        // Not through the queue.
        EXPECT_EQ(lastFakePrintFile("INK"), "");
    }
}

// A text of megabytes prints what lies on the page without being shaped whole first: the print takes
// well under what shaping the text takes on this machine at this moment. The sanitizer builds print a
// shorter text and check only what is printed: their checks slow our own steps over the characters
// tenfold but not the shaping inside Qt, so no such yardstick holds there.
TEST_F(PrintCommandsTest, APictureWithATextOfMegabytesPrintsItsPageAtOnce) {
    build();
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t kLength = 1u << 20;
    constexpr bool kTimed = false;
#else
    constexpr std::size_t kLength = 4u << 20;
    constexpr bool kTimed = true;
#endif
    std::string text = "Start ";
    while (text.size() < kLength) text += "Pictavo is a LaTeX picture editor. ";
    add(std::make_unique<TextObject>(IPoint(300, 1000), text));
    const std::string file = printDir.file("long.pdf");
    runPrinterDialog([&](QWidget* d) {
        if (!isCheckBoxSelected(d, kPrintToFile)) pressButton(d, kPrintToFile);
        setEntryText(d, kPrintFileField, QString::fromStdString(file));
        pressButton(d, DID_OK);
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(printThreadsFinish(60000));
    const qint64 printing = timer.elapsed();
    ASSERT_TRUE(isCompletePdf(file));
    const QString printed = runProgram("pdftotext", {QString::fromStdString(file), "-"});
    EXPECT_TRUE(printed.startsWith("Start Pictavo is a LaTeX picture editor.")) << printed.left(200).toStdString();
    if (kTimed) {
        timer.restart();
        const double width = QFontMetricsF(QFont()).horizontalAdvance(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        const qint64 shaping = timer.elapsed();
        EXPECT_GT(width, 0.0);
        EXPECT_LT(printing, shaping / 2) << "the page waited for the whole text: shaping it took " << shaping << " ms";
    }
}

// A text beyond the length that is shaped whole prints its characters as the same bytes print in a
// short text: two-, three- and four-byte characters, bytes that are no UTF-8, and a cut sequence at
// the very end of the text.
TEST_F(PrintCommandsTest, ALongTextPrintsItsCharactersAsAShortOneDoes) {
    build();
    const std::string start =
        "Start \xC3\xA9t\xC3\xA9 \xCE\xA9 \xE2\x82\xAC" "5 \xE2\x80\x93 \xF0\x9D\x90\x80 a\x80 b\xE2\x82 c\xC0\xAF d ";
    std::string longText = start;
    while (longText.size() <= kLongTextBytes) longText += "Pictavo \xC3\xA9\xE2\x82\xAC ";
    longText += "\xF0\x9D\x84";
    QString printed[2];
    for (int i = 0; i < 2; ++i) {
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        window->canvas->objectList->removeAll();
        window->canvas->releaseDrawingMutex();
        add(std::make_unique<TextObject>(IPoint(300, 1000), i == 0 ? start + "Pictavo" : longText));
        const std::string file = printDir.file(i == 0 ? "short.pdf" : "long.pdf");
        runPrinterDialog([&](QWidget* d) {
            if (!isCheckBoxSelected(d, kPrintToFile)) pressButton(d, kPrintToFile);
            setEntryText(d, kPrintFileField, QString::fromStdString(file));
            pressButton(d, DID_OK);
        });
        EXPECT_TRUE(sendCommand(kPrintCommand));
        ASSERT_TRUE(printThreadsFinish(60000));
        ASSERT_TRUE(isCompletePdf(file));
        printed[i] = runProgram("pdftotext", {QString::fromStdString(file), "-"}).trimmed();
    }
    ASSERT_TRUE(printed[0].startsWith("Start ")) << printed[0].toStdString();
    EXPECT_TRUE(printed[1].startsWith(printed[0])) << printed[0].toStdString() << "\n"
                                                   << printed[1].left(200).toStdString();
}

// Says which file and why, in the system's words; the info line does not say "Ready" as if it had
// printed.
TEST_F(PrintCommandsTest, APrintFileThatCannotBeWrittenIsReported) {
    build();
    add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    for (const std::string& file : {printDir.file("missing-dir/picture.pdf"), std::string("/proc/picture.pdf")}) {
        SCOPED_TRACE(file);
        choosePrintFile(file);
        EXPECT_TRUE(sendCommand(kPrintCommand));
        ASSERT_TRUE(printThreadsFinish());
        ASSERT_EQ(boxes.texts.size(), 1u);
        const QString start = resourceText(4104) + QString::fromStdString(file) + " (";
        EXPECT_TRUE(boxes.texts[0].startsWith(start) && boxes.texts[0].endsWith(")") &&
                    boxes.texts[0].size() > start.size() + 1)
            << boxes.texts[0].toStdString();
        EXPECT_EQ(boxes.owners, (std::vector<QWidget*>{window->widget()}));
        boxes.texts.clear();
        boxes.owners.clear();
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(window->infoArea->text(), loadString(4026));
        EXPECT_TRUE(drawingMutexIsFree());
    }
    // Back on the queue, a job that goes through brings no message.
    runPrinterDialog([&](QWidget* d) {
        pressButton(d, kPrintToFile);
        pressButton(d, DID_OK);
    });
    ASSERT_EQ(setup().jobDCType, OD_QUEUED);
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(printThreadsFinish());
    EXPECT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf"}));
    EXPECT_EQ(window->infoArea->text(), loadString(4000));
}

// A print file whose writes fail (here at the file-size limit, as a full disk or a quota makes them fail):
// the message names the cause of the failed write, not an error of some other call, and the half-written
// file goes.
TEST_F(PrintCommandsTest, APrintFileWhoseWritesFailNamesTheirCause) {
    build();
    add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    const std::string file = printDir.file("picture.pdf");
    choosePrintFile(file);
    // As the program does at its start: a write past the limit fails instead of ending the process.
    ignoreFileSizeSignal();
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_TRUE(sendCommand(kPrintCommand));
    const bool finished = printThreadsFinish();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    ASSERT_TRUE(finished);
    ASSERT_EQ(boxes.texts.size(), 1u);
    const QString text = boxes.texts[0];
    EXPECT_TRUE(text.startsWith(resourceText(4104) + QString::fromStdString(file) + " (")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(std::strerror(EFBIG)))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8(std::strerror(ENOENT)))) << text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(window->infoArea->text(), loadString(4026));
    boxes.texts.clear();
    boxes.owners.clear();
}

// A print file whose name comes to stand for a named pipe or a directory after "Print" looked at it,
// before its thread opens it: the print says what the name is, as Open does, and leaves it alone. Nothing
// waits for a reader of the pipe. (Print itself refuses such a name when it is one already.)
TEST_F(PrintCommandsTest, APrintFileThatIsNoRegularFileIsRefusedWithoutWaiting) {
    build();
    add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    const std::string fifo = printDir.file("pipe.pdf");
    const std::string folder = printDir.file("folder.pdf");
    struct Case {
        std::string name;
        std::function<void()> make;
        unsigned long message;
    } cases[] = {
        {fifo, [&] { ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); }, 4123},
        {folder, [&] { std::filesystem::create_directory(folder); }, 4122},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choosePrintFile(c.name);
        // The print thread copies the picture under drawingMutex before it opens its file: held here, the
        // name changes between the command's look and the thread's opening.
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        EXPECT_TRUE(sendCommand(kPrintCommand));
        c.make();
        window->canvas->releaseDrawingMutex();
        const bool finished = printThreadsFinish(20000);
        if (!finished) {
            // A print thread blocked in opening the pipe: a reader lets it go, so that the test can end.
            const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_TRUE(printThreadsFinish());
            ::close(reader);
        }
        EXPECT_TRUE(finished) << "the print waited for the print file";
        EXPECT_EQ(boxes.texts, (std::vector<QString>{resourceText(c.message) + QString::fromStdString(c.name)}));
        boxes.texts.clear();
        boxes.owners.clear();
        EXPECT_EQ(window->infoArea->text(), loadString(4026));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// Print to file needs no print system: with one that takes connections and never answers, the PDF is
// written at once.
TEST_F(PrintCommandsTest, PrintToFileNeedsNoPrintSystem) {
    build();
    add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    const std::string file = printDir.file("silent.pdf");
    choosePrintFile(file);
    SilentServer server;
    setenv("CUPS_SERVER", server.address().c_str(), 1);
    struct Unset {
        ~Unset() { unsetenv("CUPS_SERVER"); }
    } unset;
    EXPECT_TRUE(sendCommand(kPrintCommand));
    EXPECT_TRUE(printThreadsFinish(20000)) << "no PDF after 20 s; the print system was asked " << server.connections() << " times";
    EXPECT_TRUE(isCompletePdf(file));
    EXPECT_EQ(server.connections(), 0);
}

// A print file name that is no regular file (a named pipe, a device, a directory, a link to one) is refused
// as Open and Save refuse it: the printer dialog stays open with the old choice kept, and a print whose
// file has become such a thing since prints nothing and starts no thread that could wait on it for ever.
TEST_F(PrintCommandsTest, APrintFileThatIsNoRegularFileIsRefusedByPrinterSetupAndPrint) {
    build();
    add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    const std::string pipe = printDir.file("pipe.pdf"), toPipe = printDir.file("to-pipe.pdf");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(pipe.c_str(), toPipe.c_str()), 0);
    const struct {
        std::string name;
        unsigned long message;
    } cases[] = {
        {pipe, 4123},
        {toPipe, 4123},
        {"/dev/null", 4125},
        {printDir.path(), 4122},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString refusal = resourceText(c.message) + QString::fromStdString(c.name);
        runPrinterDialog([&](QWidget* d) {
            if (!isCheckBoxSelected(d, kPrintToFile)) pressButton(d, kPrintToFile);
            setEntryText(d, kPrintFileField, QString::fromStdString(c.name));
            pressButton(d, DID_OK);
            processEventsFor(50);
            EXPECT_TRUE(d->isVisible()) << "OK took the name";
            EXPECT_EQ(boxes.texts, (std::vector<QString>{refusal}));
            EXPECT_EQ(boxes.owners, (std::vector<QWidget*>{d->window()}));
            pressButton(d, DID_CANCEL);
        });
        boxes.texts.clear();
        boxes.owners.clear();
        EXPECT_EQ(setup().printToFile, 0);
        EXPECT_EQ(setup().jobDCType, OD_QUEUED);
    }

    // Chosen while it was a file, a pipe by the time of the print.
    const std::string file = printDir.file("became-a-pipe.pdf");
    runPrinterDialog([&](QWidget* d) {
        pressButton(d, kPrintToFile);
        setEntryText(d, kPrintFileField, QString::fromStdString(file));
        pressButton(d, DID_OK);
    });
    ASSERT_EQ(setup().jobDCType, OD_DIRECT);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_TRUE(sendCommand(kPrintCommand));
    EXPECT_EQ(boxes.texts, (std::vector<QString>{resourceText(4123) + QString::fromStdString(file)}));
    EXPECT_EQ(boxes.owners, (std::vector<QWidget*>{window->widget()}));
    boxes.texts.clear();
    boxes.owners.clear();
    EXPECT_EQ(runningPrintThreads(window), 0) << "a print thread was started into the pipe";
    // A print that went into the pipe after all is let out, so that the test ends.
    const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_TRUE(printThreadsFinish());
    ::close(reader);
    EXPECT_TRUE(std::filesystem::is_fifo(file));
}

TEST_F(PrintCommandsTest, PrintingToAnExistingFileAsksFirst) {
    build();
    const std::string file = printDir.file("house.PIC");
    printDir.write("house.PIC", "a picture typed as the print file by mistake");
    runPrinterDialog([&](QWidget* d) {
        if (!isCheckBoxSelected(d, kPrintToFile)) pressButton(d, kPrintToFile);
        setEntryText(d, kPrintFileField, QString::fromStdString(file));
        pressButton(d, DID_OK);
    });
    const std::string question = "The file " + file + " already exists. Do you want to replace it?";

    answerMessageBoxes("7");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sendCommand(kPrintCommand));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said, "message box answered 7: " + question), 1) << said;
    EXPECT_EQ(runningPrintThreads(window), 0);
    processEventsFor(200);
    EXPECT_EQ(printDir.read("house.PIC"), "a picture typed as the print file by mistake");

    answerMessageBoxes("6");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(printThreadsFinish());
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said, "message box answered 6: " + question), 1) << said;
    EXPECT_TRUE(isCompletePdf(file));
}

// The file the editor has just printed into is its own: printing into it again asks nothing. A file that
// someone else has written since, or a name chosen anew, is asked about again.
TEST_F(PrintCommandsTest, PrintingAgainIntoTheFileTheEditorWroteAsksNoQuestion) {
    build();
    const std::string file = printDir.file("again.pdf");
    const auto choose = [&](const std::string& name) {
        runPrinterDialog([&](QWidget* d) {
            if (!isCheckBoxSelected(d, kPrintToFile)) pressButton(d, kPrintToFile);
            setEntryText(d, kPrintFileField, QString::fromStdString(name));
            pressButton(d, DID_OK);
        });
    };
    choose(file);
    const std::string question = "The file " + file + " already exists. Do you want to replace it?";
    struct Case {
        const char* name;
        std::function<void()> before;
        int questions;
    } cases[] = {
        {"a file that is not there yet", [] {}, 0},
        {"again, into the file the editor wrote", [] {}, 0},
        {"and once more", [] {}, 0},
        {"after another program wrote the file", [&] { printDir.write("again.pdf", "someone else's"); }, 1},
        {"into what the editor wrote after that answer", [] {}, 0},
        {"after the printer dialog ended with the name unchanged", [&] { choose(file); }, 0},
        {"after another name was chosen and then this one again",
         [&] {
             choose(printDir.file("other.pdf"));
             choose(file);
         },
         1},
        {"after print to file was switched off and on",
         [&] {
             runPrinterDialog([&](QWidget* d) {
                 pressButton(d, kPrintToFile);
                 pressButton(d, DID_OK);
             });
             choose(file);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        answerMessageBoxes("6");
        testing::internal::CaptureStderr();
        EXPECT_TRUE(sendCommand(kPrintCommand));
        ASSERT_TRUE(printThreadsFinish());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(said, "message box answered 6: " + question), c.questions) << said;
        EXPECT_TRUE(isCompletePdf(file));
    }
}

// When asking the print system for its queues fails, no printer is chosen; every print and printer
// set-up says so, and none of them goes further.
TEST_F(PrintCommandsTest, AFailedPrinterQueryIsReportedByEveryPrintAndPrinterSetup) {
    useQueueSourceForTesting(std::make_shared<FailingQueues>(printDir.path()));
    build();
    ASSERT_TRUE(processEventsUntil([] { return !spoolerQueryRunning(); }, 10000));
    for (const unsigned long command : {kPrintCommand, kPrinterSetupCommand, kPrintCommand, kPrinterSetupCommand})
        EXPECT_TRUE(sendCommand(command));
    EXPECT_EQ(boxes.texts, std::vector<QString>(4, resourceText(4111)));
    EXPECT_EQ(boxes.owners, std::vector<QWidget*>(4, window->widget()));
    boxes.texts.clear();
    EXPECT_EQ(runningPrintThreads(window), 0);
    processEventsFor(200);
    EXPECT_TRUE(std::filesystem::is_empty(printDir.path()));
}

// Printer setup started while a print copies the picture (the print hands the picture to the window in
// between): the print goes on with the choice in force when it started, while the dialog is still open,
// and the dialog's choice holds for the prints after its OK.
TEST_F(PrintCommandsTest, APrintThatGivesThePictureToPrinterSetupPrintsWithTheChoiceItStartedWith) {
    build();
    CopyGate::State gate;
    gate.drawingMutex = window->canvas->drawingMutex;
    add(std::make_unique<CircleObject>(IPoint(500, 500), 60));
    add(std::make_unique<CopyGate>(gate));
    add(std::make_unique<BoxObject>(IPoint(300, 300), 800, 400, 0));
    ASSERT_STREQ(setup().queueName, "INK");
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return gate.copying.load(); }, 10000));

    const std::string file = printDir.file("chosen.pdf");
    runPrinterDialog([&](QWidget* d) {
        gate.open = true;
        EXPECT_TRUE(printThreadsFinish()) << "the print waits for the printer dialog";
        EXPECT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf"}))
            << "the print started before the dialog did not print on its queue";
        pressButton(d, kPrintToFile);
        setEntryText(d, kPrintFileField, QString::fromStdString(file));
        pressButton(d, DID_OK);
    });
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(printThreadsFinish());
    EXPECT_TRUE(isCompletePdf(file));
    EXPECT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf", "chosen.pdf"}));
}

// Prints and printer set-ups in quick alternation, prints started before the dialog, inside it and after
// its OK, while earlier prints still draw: every print lands where the choice in force at its start said,
// none is lost and none says anything.
TEST_F(PrintCommandsTest, PrintsAndPrinterSetupsInterleavedEachPrintWhereItsStartSaid) {
    build();
    addProbe(15);
    add(std::make_unique<LineObject>(IPoint(200, 2000), 1, 1, 600));
    struct Target {
        bool file = false;
        std::string name;  // the queue, or the print file's path
    };
    std::map<std::string, int> expected;
    const auto print = [&](const Target& target) {
        EXPECT_TRUE(sendCommand(kPrintCommand));
        ++expected[target.name];
    };
    // Every third round prints into a file; the others go to LASER and INK in turn (rows of the list).
    const char* queues[] = {"LASER", "", "INK"};
    const std::map<std::string, int> rowOf{{"LASER", 0}, {"INK", 1}};
    Target previous{false, "INK"};
    ASSERT_STREQ(setup().queueName, "INK");
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const Target next = round % 3 == 1
                                ? Target{true, printDir.file("round-" + std::to_string(round) + ".pdf")}
                                : Target{false, queues[round % 3]};
        // A print file is printed into once: a second print into it while the first still writes would
        // rightly ask before replacing it.
        if (!previous.file) print(previous);
        runPrinterDialog([&](QWidget* d) {
            if (!previous.file) print(previous);
            if (isCheckBoxSelected(d, kPrintToFile) != next.file) pressButton(d, kPrintToFile);
            if (next.file)
                setEntryText(d, kPrintFileField, QString::fromStdString(next.name));
            else
                selectListRow(d, kQueueList, rowOf.at(next.name));
            pressButton(d, DID_OK);
        });
        print(next);
        previous = next;
    }
    ASSERT_TRUE(printThreadsFinish(120000));
    for (const auto& [target, prints] : expected) {
        SCOPED_TRACE(target);
        if (target.starts_with("/")) {
            EXPECT_EQ(prints, 1);
            EXPECT_TRUE(isCompletePdf(target));
            continue;
        }
        for (int n = 1; n <= prints; ++n)
            EXPECT_TRUE(isCompletePdf(printDir.file(target + "-" + std::to_string(n) + ".pdf")));
        EXPECT_FALSE(
            std::filesystem::exists(printDir.file(target + "-" + std::to_string(prints + 1) + ".pdf")))
            << "more prints went to " << target << " than were started for it";
    }
}

TEST_F(PrintCommandsTest, TwoPrintsInQuickSuccessionGiveTwoDocumentsOneAfterTheOther) {
    build();
    addProbe(150);
    EXPECT_TRUE(sendCommand(kPrintCommand));
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return probes.started > 0; }, 10000));
    EXPECT_EQ(window->infoArea->text(), loadString(4011));
    ASSERT_TRUE(printThreadsFinish());

    EXPECT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf", "INK-2.pdf"}));
    ASSERT_EQ(probes.draws.size(), 2u);
    EXPECT_NE(probes.draws[0].thread, probes.draws[1].thread);
    EXPECT_NE(probes.draws[0].thread, std::this_thread::get_id());
    // The page is drawn from a copy of the picture, without holding up the window.
    for (const PrintProbe::Draw& d : probes.draws) EXPECT_FALSE(d.underDrawingMutex);
    // The second job drew only once the first document was finished.
    EXPECT_TRUE(probes.draws[0].finishedBefore.empty());
    EXPECT_EQ(probes.draws[1].finishedBefore, (std::vector<std::string>{"INK-1.pdf"}));
    EXPECT_EQ(window->infoArea->text(), loadString(4000));
}

TEST_F(PrintCommandsTest, ClosingTheWindowWaitsForThePrintJobs) {
    build();
    addProbe(200);
    EXPECT_TRUE(sendCommand(kPrintCommand));
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return probes.started > 0; }, 10000));
    ASSERT_GT(runningPrintThreads(window), 0);

    // The window answers meanwhile, and closes by itself once the jobs are done: a moment, so no question.
    window->close();
    EXPECT_TRUE(processEventsUntil([&] { return !window->widget() || !window->widget()->isVisible(); }, 30000));
    EXPECT_EQ(runningPrintThreads(window), 0);
    EXPECT_EQ(probes.draws.size(), 2u);
    EXPECT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf", "INK-2.pdf"}));
}

// However a print ends, its job is closed; one given up while the page is drawn is never sent.
TEST_F(PrintCommandsTest, APrintAbandonedWhileItsPageIsDrawnClosesItsJobUnsent) {
    build();
    addProbe(300);
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return probes.started > 0; }, 10000));
    // The work's own flag only, as the user's quitting sets it before it gives up the jobs.
    abandonWorkInFlight(window);
    ASSERT_TRUE(printThreadsFinish());
    keepNewWorkInFlight(window);
    EXPECT_EQ(setup().jobDC, 0u) << "the abandoned print left its job open";
    EXPECT_FALSE(setup().jobPS);
    EXPECT_TRUE(completePdfs(printDir.path()).empty()) << "the abandoned print was sent";
}

TEST_F(PrintCommandsTest, DeletingTheWindowWaitsForItsPrintJobs) {
    build();
    addProbe(150);
    EXPECT_TRUE(sendCommand(kPrintCommand));
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return probes.started > 0; }, 10000));
    ASSERT_TRUE(processEventsUntil(
        [&] {
            DosRequestMutexSem(window->canvas->threadCountMutex, SEM_INDEFINITE_WAIT);
            const std::int32_t painting = paintThreadCount;
            DosReleaseMutexSem(window->canvas->threadCountMutex);
            return painting == 0;
        },
        10000));

    // The window goes first, with one job drawing and one waiting: its destructor is the only wait.
    destroyWindow(true, [&](MainWindow* w) {
        EXPECT_EQ(runningPrintThreads(w), 0);
        EXPECT_EQ(probes.draws.size(), 2u);
        EXPECT_EQ(completePdfs(printDir.path()), (std::vector<std::string>{"INK-1.pdf", "INK-2.pdf"}));
    });
}

// The system's CUPS with the PDF queue that scripts/start-cups.sh sets up as the default destination. The
// job goes to a queue of the test's own, chosen in the printer dialog, so that the test follows its own
// job and not whatever others print on PDF meanwhile.
TEST_F(PrintCommandsTest, APictureOnTheCupsPdfQueueCompletesAsAJob) {
    useSystemQueues();
    ASSERT_TRUE(runProgram("lpstat", {"-r"}).contains("scheduler is running"))
        << "the CUPS scheduler is not running: run scripts/start-cups.sh";
    const OwnCupsQueue queue;
    ASSERT_TRUE(queue.exists()) << "no CUPS queue could be made: run the tests as a CUPS administrator";
    build();
    ASSERT_STREQ(setup().queueName, "PDF") << "CUPS has no default queue PDF: run scripts/start-cups.sh";
    runPrinterDialog([&](QWidget* d) {
        const int row = static_cast<int>(listItems(d, kQueueList).indexOf(queue.description()));
        EXPECT_GE(row, 0) << "the printer dialog does not list the test's queue";
        selectListRow(d, kQueueList, row);
        pressButton(d, DID_OK);
    });
    ASSERT_EQ(std::string(setup().queueName), queue.name().toStdString());
    ASSERT_TRUE(setup().infoPS);
    add(std::make_unique<LineObject>(IPoint(200, 200), 1, 0, 1000));
    add(std::make_unique<TextObject>(IPoint(200, 400), "On the queue"));
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(printThreadsFinish(60000));
    EXPECT_TRUE(processEventsUntil([&] { return queue.completedJobs() > 0; }, 60000))
        << "the job did not complete on the CUPS queue within 60 s";
    EXPECT_EQ(queue.completedJobs(), 1);
}

}  // namespace

namespace {

using namespace std::chrono_literals;

// The system's print support pointed at a print system that takes connections and never answers.
class SilentPrintSystemTest : public PrintCommandsTest {
protected:
    void SetUp() override {
        PrintCommandsTest::SetUp();
        setenv("CUPS_SERVER", server.address().c_str(), 1);
        useSystemQueues();
        setSpoolerPatienceForTesting(kPatience);
    }
    void TearDown() override {
        PrintCommandsTest::TearDown();
        setSpoolerPatienceForTesting(10s);
        unsetenv("CUPS_SERVER");
    }

    bool showsBusyPointer() {
        return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }

    static constexpr std::chrono::milliseconds kPatience{1500};
    SilentServer server;
};

// Print and Printer setup come back at once, the window shows that it waits, gives up after its patience
// with a message that says so (each time: a question given up on is asked again, not taken as no
// printers), stops asking, and closes at once while a question is open.
TEST_F(SilentPrintSystemTest, PrintAndPrinterSetupKeepTheWindowAnsweringAndGiveUpWithAMessage) {
    build();
    ASSERT_TRUE(processEventsUntil([&] { return server.connections() > 0; }, 10000))
        << "libcups never came to the silent print system";
    for (const unsigned long command : {kPrintCommand, kPrinterSetupCommand, kPrintCommand}) {
        SCOPED_TRACE(command);
        // The question of the start may still be open (then the command waits for it), or given up on.
        const bool stillAsking = spoolerQueryRunning();
        const int asked = server.connections();
        QElapsedTimer waited;
        waited.start();
        EXPECT_TRUE(sendCommand(command));
        EXPECT_LT(waited.elapsed(), 100) << "the command waited for the print system";
        EXPECT_EQ(window->infoArea->text(), loadString(4030));
        EXPECT_TRUE(showsBusyPointer());
        // Pressed again while the window waits: one wait, one message.
        EXPECT_TRUE(sendCommand(command));
        ASSERT_TRUE(processEventsUntil([&] { return !boxes.texts.empty(); }, 10000)) << "the window never gave up";
        EXPECT_GE(waited.elapsed(), kPatience.count() - 50);
        processEventsFor(100);
        EXPECT_EQ(boxes.texts, (std::vector<QString>{resourceText(4110)}));
        EXPECT_EQ(boxes.owners, (std::vector<QWidget*>{window->widget()}));
        boxes.texts.clear();
        boxes.owners.clear();
        EXPECT_EQ(window->infoArea->text(), loadString(4000));
        EXPECT_FALSE(showsBusyPointer());
        EXPECT_EQ(runningPrintThreads(window), 0);
        // Nothing waits for the print system any more: the question ends with the wait.
        EXPECT_TRUE(processEventsUntil([] { return !spoolerQueryRunning(); }, 2000))
            << "the print system was still asked after the window had given up";
        if (!stillAsking) {
            // Once: a question given up on asks nothing more.
            EXPECT_EQ(server.connections(), asked + 1) << "the print system given up on was not asked again, or asked twice";
        }
    }

    // Closing while a command waits: nothing of it runs afterwards, and nothing waits for libcups.
    EXPECT_TRUE(sendCommand(kPrintCommand));
    QElapsedTimer closing;
    closing.start();
    window->close();
    destroyWindow();
    EXPECT_LT(closing.elapsed(), 1000);
    EXPECT_FALSE(showsBusyPointer());
    processEventsFor(static_cast<int>(kPatience.count()) + 200);
    EXPECT_TRUE(boxes.texts.empty());
}

// A print system that did not answer in time and answers later: the next print asks it again and prints,
// as the message's "try again later" promises, with the printer it has named meanwhile.
TEST_F(SilentPrintSystemTest, APrintSystemGivenUpOnIsAskedAgainAndPrintsOnceItAnswers) {
    build();
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return !boxes.texts.empty(); }, 10000)) << "the window never gave up";
    EXPECT_EQ(boxes.texts, (std::vector<QString>{resourceText(4110)}));
    boxes.texts.clear();
    boxes.owners.clear();
    ASSERT_TRUE(processEventsUntil([] { return !spoolerQueryRunning(); }, 2000)) << "the question went on";

    StandInPrintSystem answering("STANDIN", StandInPrintSystem::Failure::none);
    setenv("CUPS_SERVER", answering.address().c_str(), 1);
    add(std::make_unique<LineObject>(IPoint(200, 200), 1, 0, 1000));
    EXPECT_TRUE(sendCommand(kPrintCommand));
    EXPECT_TRUE(processEventsUntil([&] { return answering.requests(StandInPrintSystem::kCreateJob) > 0; }, 10000))
        << "the print system was not asked again";
    ASSERT_TRUE(printThreadsFinish(60000));
    EXPECT_EQ(answering.requests(StandInPrintSystem::kSendDocument), 1);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
    EXPECT_STREQ(setup().queueName, "STANDIN");
    destroyWindow();
}

// A command that waits for the print system is taken up again only once a dialog that came up meanwhile
// has ended: neither its own dialog nor its message comes up inside another dialog's loop.
TEST_F(SilentPrintSystemTest, AWaitingCommandGoesOnOnlyAfterADialogThatCameUpMeanwhile) {
    build();
    ASSERT_TRUE(processEventsUntil([&] { return server.connections() > 0; }, 10000))
        << "libcups never came to the silent print system";
    EXPECT_TRUE(sendCommand(kPrintCommand));
    QDialog other(window->widget());
    other.setModal(true);
    other.show();
    processEventsFor(static_cast<int>(kPatience.count()) + 500);
    EXPECT_TRUE(boxes.texts.empty()) << "the message came up inside another dialog";
    other.hide();
    QElapsedTimer sinceHidden;
    sinceHidden.start();
    ASSERT_TRUE(processEventsUntil([&] { return !boxes.texts.empty(); }, 5000)) << "the wait never ended";
    EXPECT_EQ(boxes.texts, (std::vector<QString>{resourceText(4110)}));
    // The question was given up on while the dialog was up: that is the answer, not a reason to ask anew.
    EXPECT_LT(sinceHidden.elapsed(), kPatience.count()) << "the command asked the print system again";
    boxes.texts.clear();
    boxes.owners.clear();
}

// "Job properties..." asks the print system for the printer's paper beside the window: the window goes on
// answering, says that it asks and shows the busy pointer; a print system that does not answer within
// the patience gets the message over the printer dialog, which stays; once it answers, the job
// properties come up and what they set is taken.
class PrintSystemPatienceTest : public PrintCommandsTest {
protected:
    void SetUp() override {
        PrintCommandsTest::SetUp();
        setSpoolerPatienceForTesting(kPatience);
    }
    void TearDown() override {
        PrintCommandsTest::TearDown();
        setSpoolerPatienceForTesting(10s);
        unsetenv("CUPS_SERVER");
    }
    static bool showsBusyPointer() {
        return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
    static constexpr std::chrono::milliseconds kPatience{1500};
};

TEST_F(PrintSystemPatienceTest, JobPropertiesAskBesideTheWindowAndGiveUpWithAMessageOverTheDialog) {
    const auto silent = std::make_shared<SilentPaperQueues>(printDir.path());
    useQueueSourceForTesting(silent);
    build();
    ASSERT_STREQ(setup().queueName, "INK");
    const auto jobPropertiesShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QWidget*>("pageSizeCombo")) return true;
        return false;
    };
    runPrinterDialog([&](QWidget* d) {
        QElapsedTimer waited;
        waited.start();
        pressButton(d, kJobProperties);
        ASSERT_TRUE(processEventsUntil([&] { return !silent->askedOn().empty(); }, 10000));
        EXPECT_LT(waited.elapsed(), 1000) << "the button waited for the print system";
        EXPECT_EQ(window->infoArea->text(), loadString(4030));
        EXPECT_TRUE(showsBusyPointer());
        // Pressed again while it waits: one wait, one message.
        pressButton(d, kJobProperties);
        ASSERT_TRUE(processEventsUntil([&] { return !boxes.texts.empty(); }, 10000))
            << "the dialog never gave up";
        EXPECT_GE(waited.elapsed(), kPatience.count() - 50);
        processEventsFor(100);
        EXPECT_EQ(boxes.texts, (std::vector<QString>{resourceText(4110)}));
        EXPECT_EQ(boxes.owners, (std::vector<QWidget*>{d->window()}));
        boxes.texts.clear();
        boxes.owners.clear();
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(jobPropertiesShown());
        EXPECT_EQ(window->infoArea->text(), loadString(4000));
        EXPECT_FALSE(showsBusyPointer());

        // The print system answers the question given up on, then the next one at once.
        silent->answer();
        ASSERT_TRUE(processEventsUntil([] { return !spoolerQueryRunning(); }, 10000));
        processEventsFor(100);
        EXPECT_FALSE(jobPropertiesShown()) << "the job properties came up after the window gave up on them";
        bool shown = false;
        whenModalDialogShows([&](QWidget* modal) {
            shown = true;
            auto* landscape = modal->findChild<QRadioButton*>("landscape");
            ASSERT_NE(landscape, nullptr);
            landscape->click();
            qobject_cast<QDialog*>(modal)->accept();
        });
        pressButton(d, kJobProperties);
        ASSERT_TRUE(processEventsUntil([&] { return shown; }, 10000)) << "no job properties dialog";
        EXPECT_TRUE(d->isVisible());
        pressButton(d, DID_OK);
    });
    EXPECT_TRUE(propertiesOf(setup().driverData).landscape);

    // The printer dialog ends while its job properties wait: nothing of them comes afterwards.
    silent->answer(false);
    runPrinterDialog([&](QWidget* d) {
        const std::size_t asked = silent->askedOn().size();
        pressButton(d, kJobProperties);
        ASSERT_TRUE(processEventsUntil([&] { return silent->askedOn().size() > asked; }, 10000));
        EXPECT_EQ(window->infoArea->text(), loadString(4030));
        pressButton(d, DID_CANCEL);
    });
    EXPECT_EQ(window->infoArea->text(), loadString(4000));
    EXPECT_FALSE(showsBusyPointer());
    silent->answer();
    processEventsFor(static_cast<int>(kPatience.count()) + 300);
    EXPECT_FALSE(jobPropertiesShown());
    EXPECT_TRUE(boxes.texts.empty());

    for (const std::thread::id& thread : silent->askedOn())
        EXPECT_NE(thread, std::this_thread::get_id()) << "the user-interface thread asked the print system";
}

// The system's CUPS, reached through a stand-in that passes its answers on until the printer dialog is
// up and then stops answering: the dialog lists the queues, and "Job properties..." asks CUPS for the
// printer's paper beside the window and gives up after the patience, with the dialog still answering.
TEST_F(PrintSystemPatienceTest, JobPropertiesOfACupsQueueWhosePrintSystemStopsAnsweringAfterNamingIt) {
    ASSERT_TRUE(runProgram("lpstat", {"-r"}).contains("scheduler is running"))
        << "the CUPS scheduler is not running: run scripts/start-cups.sh";
    SilentServer server(631);
    setenv("CUPS_SERVER", server.address().c_str(), 1);
    useSystemQueues();
    build();
    ASSERT_GT(setup().queueCount, 0) << "CUPS named no queue through the stand-in";
    runPrinterDialog([&](QWidget* d) {
        ASSERT_GE(selectedListRow(d, kQueueList), 0);
        server.silence();
        const int connections = server.connections();
        QElapsedTimer waited;
        waited.start();
        pressButton(d, kJobProperties);
        ASSERT_TRUE(processEventsUntil([&] { return server.connections() > connections; }, 10000))
            << "CUPS was not asked";
        EXPECT_LT(waited.elapsed(), 1000) << "the button waited for the print system";
        EXPECT_EQ(window->infoArea->text(), loadString(4030));
        // The window answers meanwhile: its event loop runs, and it gives up by itself.
        ASSERT_TRUE(processEventsUntil([&] { return !boxes.texts.empty(); }, 10000)) << "the dialog never gave up";
        processEventsFor(100);
        EXPECT_EQ(boxes.texts, (std::vector<QString>{resourceText(4110)}));
        EXPECT_EQ(boxes.owners, (std::vector<QWidget*>{d->window()}));
        boxes.texts.clear();
        boxes.owners.clear();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(window->infoArea->text(), loadString(4000));
        pressButton(d, DID_CANCEL);
    });
}

}  // namespace

namespace {

using namespace std::chrono_literals;
using Failure = StandInPrintSystem::Failure;

// The system's print support pointed at a print system of the test's own, which names its queue and then
// fails each job in one of the ways a real one does. Every print that fails says so, naming the queue and
// the reason; the info line does not say "Ready" as if it had printed.
class FailingPrintSystemTest : public PrintCommandsTest {
protected:
    void TearDown() override {
        PrintCommandsTest::TearDown();
        unsetenv("CUPS_SERVER");
    }
};

TEST_F(FailingPrintSystemTest, EveryWayAJobFailsEndsWithAMessageNamingQueueAndReason) {
    struct Case {
        const char* name;
        Failure failure;
        // What the message says of the cause.
        const char* cause;
    } cases[] = {
        {"the print system takes the job (the stand-in itself works)", Failure::none, ""},
        {"it closes the connection", Failure::closeConnection, "no answer that could be read"},
        {"it answers garbage", Failure::garbage, "no answer that could be read"},
        {"it answers HTTP 500", Failure::http500, "HTTP 500"},
        {"it answers the document with an IPP error", Failure::ippError, "The stand-in failed the document"},
        {"it refuses the job", Failure::refuseJob, "not accepting jobs"},
        {"it sends the answer's headers and closes", Failure::headersThenClose, "cut short"},
        {"an attribute's length is broken", Failure::brokenLength, "could not be read"},
        {"the answer is empty", Failure::emptyBody, "was empty"},
        {"it answers in IPP version 9.9", Failure::version99, "IPP version 9.9"},
        {"it answers with another request's id", Failure::otherRequestId, "another request"},
    };
    const QString notPrinted = resourceText(4108) + "STANDIN: ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInPrintSystem server("STANDIN", c.failure);
        ASSERT_TRUE(server.hasPpd()) << "the cups-pdf PPD is missing: install printer-driver-cups-pdf";
        setenv("CUPS_SERVER", server.address().c_str(), 1);
        useSystemQueues();
        build();
        ASSERT_STREQ(setup().queueName, "STANDIN") << "the stand-in's queue was not chosen";
        add(std::make_unique<LineObject>(IPoint(200, 200), 1, 0, 1000));
        EXPECT_TRUE(sendCommand(kPrintCommand));
        ASSERT_TRUE(printThreadsFinish(60000));
        EXPECT_EQ(server.requests(StandInPrintSystem::kCreateJob), 1);
        if (c.failure == Failure::none) {
            EXPECT_EQ(server.requests(StandInPrintSystem::kSendDocument), 1);
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_EQ(window->infoArea->text(), loadString(4000));
        } else {
            EXPECT_EQ(boxes.texts.size(), 1u);
            for (const QString& text : boxes.texts) {
                EXPECT_TRUE(text.startsWith(notPrinted) && text.contains(c.cause)) << text.toStdString();
                // Not an error of some other call, left over.
                EXPECT_FALSE(text.contains(QString::fromUtf8(std::strerror(ENOENT)))) << text.toStdString();
            }
            EXPECT_EQ(boxes.owners, (std::vector<QWidget*>{window->widget()}));
            EXPECT_EQ(window->infoArea->text(), loadString(4026));
        }
        boxes.texts.clear();
        boxes.owners.clear();
        destroyWindow();
    }
}

// A print system that lists its queues without end: the list is given up within bounds (the memory it
// took, the connection closed) and the window has found no printer, as with a print system that has none.
TEST_F(FailingPrintSystemTest, AQueueListWithoutEndIsGivenUpAndNoPrinterIsFound) {
    StandInPrintSystem server("STANDIN", Failure::endlessQueueList);
    setenv("CUPS_SERVER", server.address().c_str(), 1);
    useSystemQueues();
    const long before = residentBytes();
    build();
    const bool ended = processEventsUntil([] { return !spoolerQueryRunning(); }, 20000);
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // The sanitizers' shadow memory grows with every byte touched, the window's own included (94 MB
    // seen under the thread sanitizer); an endless list still goes far past this within 20 s.
    constexpr long kBound = 200L << 20;
#else
    constexpr long kBound = 50L << 20;
#endif
    EXPECT_LT(residentBytes() - before, kBound) << "the queue list was kept in memory";
    ASSERT_TRUE(ended) << "the queue list was still being read after 20 s";
    EXPECT_GE(server.requests(StandInPrintSystem::kGetPrinters), 1);
    EXPECT_TRUE(processEventsUntil([&] { return server.endlessAnswersCutOff() > 0; }, 10000))
        << "the queue list's connection was never closed";
    EXPECT_TRUE(sendCommand(kPrintCommand));
    EXPECT_EQ(boxes.texts, (std::vector<QString>{resourceText(4100)}));
    EXPECT_EQ(runningPrintThreads(window), 0);
    boxes.texts.clear();
    boxes.owners.clear();
    destroyWindow();
}

// A print system that never stops sending its queue list, slowly enough never to look silent nor to fill
// the bound: the list is read only as long as the window waits for it, and the window says that the print
// system does not answer.
TEST_F(FailingPrintSystemTest, AQueueListThatTricklesOnIsReadOnlyAsLongAsTheWindowWaits) {
    StandInPrintSystem server("STANDIN", Failure::tricklingQueueList);
    setenv("CUPS_SERVER", server.address().c_str(), 1);
    useSystemQueues();
    setSpoolerPatienceForTesting(1500ms);
    struct PatienceBack {
        ~PatienceBack() { setSpoolerPatienceForTesting(10s); }
    } patienceBack;
    build();
    EXPECT_TRUE(sendCommand(kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return !boxes.texts.empty(); }, 10000)) << "the window never gave up";
    EXPECT_EQ(boxes.texts, (std::vector<QString>{resourceText(4110)}));
    EXPECT_TRUE(processEventsUntil([] { return !spoolerQueryRunning(); }, 2000))
        << "the queue list was still being read after the window had given up";
    EXPECT_TRUE(processEventsUntil([&] { return server.endlessAnswersCutOff() > 0; }, 2000))
        << "the queue list's connection was never closed";
    boxes.texts.clear();
    boxes.owners.clear();
    destroyWindow();
}

}  // namespace
