// Everything at once, as a user and the file and print threads can make it happen: random clicks and
// moves with every tool, window resizes, zoom changes, reads of good and bad files, of a picture with a
// text of megabytes and of one that another program keeps growing, edits, deletes, saves onto a disk
// that is slow to sync, prints to a file (also when its name has become a named pipe), and commands
// typed ahead during paints; a print system that fails jobs in every way it can and then stops
// answering; and closing the window in the middle of all that. Any sanitizer report, a stall of the
// user-interface thread longer than 2 s (4 s under the thread sanitizer), a picture other than the
// operations give, a print that ends without a word, a picture file that is not whole, or a window that
// does not go fails it.
// PVO_STRESS_SECONDS sets how long each test runs (3 s unless set, and the closing test at least two
// rounds; the thread-sanitizer stage runs them for a minute); PVO_STRESS_SEED replays the choices of a run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "canvas/DrawingViewPort.h"
#include "common/SilentServer.h"
#include "common/SlowDisk.h"
#include "common/StandInPrintSystem.h"
#include "common/Watchdog.h"
#include "model/CircleObject.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IInfoArea.h"
#include "shell/GrowingFile.h"
#include "shell/PrintingTestSupport.h"

namespace {

using namespace std::chrono_literals;
using namespace printing_test;

const char* const kGoodPicture =
    "\\unitlength0.1mm\n"
    "\\begin{picture}(2100,2970)\n"
    "\\put(100,100){\\line(1,0){300}}\n"
    "\\put(200,300){\\framebox(300,200)[]{}}\n"
    "\\put(600,600){\\circle{80}}\n"
    "\\put(900,900){\\makebox(0,0)[bl]{label}}\n"
    "\\bezier{20}(100,1000)(500,1400)(900,1000)\n"
    "\\end{picture}\n";

int stressSeconds() {
    const char* env = std::getenv("PVO_STRESS_SECONDS");
    const int seconds = env ? std::atoi(env) : 0;
    return seconds > 0 ? seconds : 3;
}

// PVO_STRESS_SEED replays a run's choices (the threads' timing still varies); a new seed otherwise.
unsigned stressSeed() {
    const char* env = std::getenv("PVO_STRESS_SEED");
    if (env && *env) {
        char* end = nullptr;
        const unsigned long seed = std::strtoul(env, &end, 10);
        if (end && *end == '\0') return static_cast<unsigned>(seed);
        std::fprintf(stderr, "stress: PVO_STRESS_SEED=%s is no number; a new seed is drawn\n", env);
    }
    return std::random_device{}();
}

// A valid picture that holds one text of several megabytes, among a few ordinary objects: reading,
// painting, selecting and printing it are each one long step.
std::string longTextPicture() {
    std::string text = "\\unitlength0.1mm\n\\begin{picture}(2100,2970)\n";
    text += "\\put(100,100){\\line(1,0){300}}\n";
    text += "\\put(300,1500){\\makebox(0,0)[bl]{";
    // The sanitizer builds run every step over the characters some ten times slower, within one object
    // that no handover interrupts: a tenth of the text keeps the watchdog's bound meaning the same.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t kLength = 300'000;
#else
    constexpr std::size_t kLength = 3'000'000;
#endif
    for (int i = 0; text.size() < kLength; ++i) text += "long text " + std::to_string(i) + " ";
    text += "}}\n";
    text += "\\put(600,600){\\circle{80}}\n";
    text += "\\end{picture}\n";
    return text;
}

QString text(unsigned long id) { return QString::fromStdString(loadString(id).str()); }

// What a save writes, from its first line to its last: anything else on disk under a picture's name is a
// picture half written or half replaced.
bool isWholePicture(const std::string& text) {
    return text.starts_with("\\unitlength0.1mm\n") &&
           (text.ends_with("\\end{picture}") || text.ends_with("\\end{picture}\n"));
}

// Looks at a picture file whenever it has changed, from a timer of the user-interface thread, and notes
// every time it was there but not whole.
class PictureFileWatch {
public:
    explicit PictureFileWatch(std::string path) : path_(std::move(path)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(5);
    }
    void look() {
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0) return;
        const auto seen = std::make_tuple(st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        if (seen == last_) return;
        last_ = seen;
        const std::string text = printing_test::fileText(path_);
        if (isWholePicture(text)) {
            ++whole;
        } else {
            ++broken;
            if (firstBroken.empty())
                firstBroken =
                    text.substr(0, 200) + " ... " + text.substr(text.size() > 200 ? text.size() - 200 : 0);
        }
    }
    int whole = 0, broken = 0;
    std::string firstBroken;

private:
    std::string path_;
    std::tuple<ino_t, off_t, time_t, long> last_{};
    QTimer timer_;
};

// Commands a user types ahead while the window is busy: posted to the frame, they run one after the
// other from its event loop, here mostly during the paint that the first of them, a Redraw, starts.
void typeAhead(MainWindow& window, const std::function<int(int)>& below) {
    static const unsigned long kCommands[] = {6206, 6108, 6111, 6201, 6202, 6203, 7002};
    window.windowPostEvent(WM_COMMAND, IEventData(6206ul));
    for (int i = below(8); i >= 0; --i) {
        const bool palette = below(3) == 0;
        const unsigned long id = palette ? 7000 + static_cast<unsigned long>(below(22))
                                         : kCommands[below(static_cast<int>(std::size(kCommands)))];
        window.windowPostEvent(WM_COMMAND, IEventData(id));
    }
}

// The user-interface thread's heartbeat, given from its event loop every 20 ms: a stall of 2 s ends the
// run with the stacks of every thread. Under the thread sanitizer 4 s: while it writes a report (also one
// about Qt's own threads that the filter passes over) it holds its list of threads, and on a loaded
// machine a paint that starts one of Qt's pooled threads waited 2.06 s for it. The other builds keep the
// tighter bound.
struct UiHeartbeat {
#if defined(__SANITIZE_THREAD__)
    static constexpr auto kStall = std::chrono::seconds(4);
#else
    static constexpr auto kStall = std::chrono::seconds(2);
#endif
    HeartbeatWatchdog watchdog{kStall, "the user-interface thread"};
    QTimer beat;
    UiHeartbeat() {
        QObject::connect(&beat, &QTimer::timeout, [this] { watchdog.beat(); });
        beat.start(20);
    }
};

class StressTest : public PrintingFixture {
protected:
    std::string pictureTeX() {
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        std::ostringstream out;
        PictureObjectList& list = *window->canvas->objectList;
        PictureObjectList::Cursor cursor(list);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            list.elementAt(cursor).writeTeX(out, IPoint(0, 0));
        window->canvas->releaseDrawingMutex();
        return out.str();
    }
    bool ioFree() {
        if (DosRequestIoLock(window->canvas->ioMutex, SEM_IMMEDIATE_RETURN) != NO_ERROR) return false;
        DosReleaseIoLock(window->canvas->ioMutex);
        return true;
    }
    // No file operation runs and no dropped file waits to be read.
    bool filesQuiet() { return ioFree() && window->droppedFilesWaiting() == 0; }
    // Only ends a hang: draining what a run piled up can take half a minute under a loaded sanitizer.
    bool quiet() {
        return processEventsUntil([&] { return filesQuiet() && runningPrintThreads(window) == 0; }, 90000);
    }
    // Files are dropped faster than a sanitizer build reads them: without a bound the queue grows for the
    // whole run (90 files after a minute) and the run ends with only draining it. A user drops more when
    // a few are waiting, not a hundred.
    bool dropsPiledUp() { return window->droppedFilesWaiting() >= 8; }
    // --- file names that are no regular files, files that keep growing, and commands typed ahead ---

    // Once per run: a FIFO to read, the print file, and the watch that counts the commands' dialogs up at
    // once.
    void prepareIoInputs(TempDir& files, const std::string& printFile) {
        files_ = &files;
        printFile_ = printFile;
        fifo_ = files.file("pipe.PIC");
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        QObject::connect(&dialogWatch_, &QTimer::timeout, [this] {
            int up = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->isModal() && !qobject_cast<QMessageBox*>(w)) ++up;
            mostDialogsAtOnce_ = std::max(mostDialogsAtOnce_, up);
        });
        dialogWatch_.start(5);
    }

    // Now and then, between the other operations: a FIFO dropped on the canvas (read without waiting and
    // refused); a few commands typed ahead as keys post them, dialogs among them, so that they arrive
    // while one of their dialogs is up (never two of the commands' dialogs at once); the print file's name
    // turned into a named pipe, before Print looks at it or after, while the print thread waits to copy the
    // picture (refused with a message, never waited for nor replaced), and back into nothing; or a
    // picture file dropped that another program keeps growing, until the next such input lets it end.
    template <class Below>
    void ioInputs(Below below, HeartbeatWatchdog& heartbeat) {
        switch (below(16)) {
            case 0:
                if (dropsPiledUp()) break;
                heartbeat.doing("reading a dropped FIFO");
                sendCommand(6500, IEventData(new IString(fifo_)));
                break;
            case 1: {
                heartbeat.doing("typing commands ahead");
                // Open, Save as, Picture size, Zoom, Settings, Redraw, Select all, Edit object.
                constexpr unsigned long typed[] = {6010, 6004, 6007, 6204, 6205, 6206, 6108, 6111};
                for (int i = 1 + below(4); i > 0; --i)
                    window->windowPostEvent(WM_COMMAND, IEventData(typed[below(std::size(typed))]));
                break;
            }
            case 2: {
                const bool afterPrintLooked = below(2) == 0;
                std::error_code ignored;
                if (pipeStands_) {
                    heartbeat.doing("turning the print file's pipe back into nothing");
                    EXPECT_TRUE(std::filesystem::is_fifo(printFile_)) << "a print replaced the named pipe";
                    std::filesystem::remove(printFile_);
                    pipeStands_ = false;
                    break;
                }
                heartbeat.doing("printing into a name that is a named pipe");
                ++pipePrints_;
                pipeStands_ = true;
                if (!afterPrintLooked) {
                    makePipe();
                    sendCommand(printing_test::kPrintCommand);
                    break;
                }
                // The print thread copies the picture under drawingMutex before it opens its file: held
                // here, the name becomes a pipe between Print's look and the thread's opening.
                DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
                std::filesystem::remove(printFile_, ignored);
                sendCommand(printing_test::kPrintCommand);
                makePipe();
                window->canvas->releaseDrawingMutex();
                break;
            }
            case 3:
                if (growing_ && growingNow_) {
                    heartbeat.doing("letting a growing picture file end");
                    growing_->stopGrowing();
                    growingNow_ = false;
                    break;
                }
                if (dropsPiledUp()) break;
                heartbeat.doing("reading a dropped picture file that keeps growing");
                growing_ = std::make_unique<GrowingFile>(
                    files_->file("growing-" + std::to_string(++growingFiles_) + ".PIC"),
                    "\\unitlength0.1mm\n\\put(100,100){\\circle{50}}\n");
                growingNow_ = true;
                sendCommand(6500, IEventData(new IString(growing_->path())));
                break;
            default:
                return;
        }
        processEventsFor(below(40));
        EXPECT_LE(mostDialogsAtOnce_, 1) << "the dialogs of commands typed ahead stood open together";
    }

    // Until the commands typed ahead have all run and their dialogs have been answered.
    bool typedAheadDone() {
        QElapsedTimer calm;
        calm.start();
        return processEventsUntil(
            [&] {
                if (QApplication::activeModalWidget()) calm.restart();
                return calm.elapsed() > 300;
            },
            30000);
    }

    // The print file's name made a named pipe. A print that was under way before may make its file there
    // again between the removal and the pipe's making: it writes where the name stood for nothing.
    void makePipe() {
        for (int tries = 0; tries < 100; ++tries) {
            std::error_code ignored;
            std::filesystem::remove(printFile_, ignored);
            if (::mkfifo(printFile_.c_str(), 0600) == 0) return;
        }
        ADD_FAILURE() << "the print file's name could not be made a named pipe: " << std::strerror(errno);
    }

    // Until the file and print threads have ended. A print thread that waits for a reader of the named pipe
    // fails the test, and a reader then lets it go while the pipe is there, so that the test ends.
    bool ioInputsEnd() {
        if (growing_) growing_->stopGrowing();
        growingNow_ = false;
        QElapsedTimer took;
        took.start();
        const int prints = runningPrintThreads(window), drops = window->droppedFilesWaiting();
        const bool io = !ioFree();
        const bool ended = quiet();
        std::fprintf(stderr, "stress: after the operations %d prints, %d dropped files%s; %s after %lld ms\n",
                     prints, drops, io ? " and a file operation" : "", ended ? "all ended" : "still running",
                     static_cast<long long>(took.elapsed()));
        if (ended) return true;
        ADD_FAILURE() << "file or print threads still run after 90 s"
                      << (pipePrints_ > 0 ? ": a print may wait for a reader of a named pipe" : "");
        if (pipeStands_) {
            const int reader = ::open(printFile_.c_str(), O_RDONLY | O_NONBLOCK);
            const bool ended = quiet();
            ::close(reader);
            return ended;
        }
        return false;
    }

    std::string fifo_;
    QTimer dialogWatch_;
    int mostDialogsAtOnce_ = 0;
    TempDir* files_ = nullptr;
    std::string printFile_;
    bool pipeStands_ = false;
    int pipePrints_ = 0;
    std::unique_ptr<GrowingFile> growing_;
    bool growingNow_ = false;
    int growingFiles_ = 0;

    // --- closing ---

    bool closed() const { return !window->widget() || !window->widget()->isVisible(); }
    // The question closing asks about work still running, answered with Return (its default button quits
    // now) or with No (waits).
    static bool isClosingQuestion(const QMessageBox* box) { return box->text().startsWith(text(4220)); }
    static void answerClosingQuestion(QMessageBox* box, bool quitNow) {
        if (quitNow) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &press);
        } else {
            box->button(QMessageBox::No)->click();
        }
    }
    // Each way a user closes the window: the menu's Close, the system menu's Close, the window manager.
    void askToClose(int how) {
        switch (how) {
            case 0:
                window->windowPostEvent(WM_COMMAND, IEventData(6008ul));
                break;
            case 1:
                window->windowPostEvent(WM_SYSCOMMAND, IEventData(SC_CLOSE));
                break;
            default:
                window->widget()->close();
                break;
        }
    }

    // What a user does around printing: 0 prints, 1 sets up the printer, 2 chooses a tool, 3 clicks at
    // `at`, 4 zooms, anything else redraws.
    template <class Below>
    void userStepAroundPrinting(int step, QPoint at, Below below, HeartbeatWatchdog& heartbeat) {
        switch (step) {
            case 0:
                heartbeat.doing("printing");
                sendCommand(kPrintCommand);
                break;
            case 1:
                heartbeat.doing("setting up the printer");
                sendCommand(kPrinterSetupCommand);
                break;
            case 2:
                heartbeat.doing("choosing a tool");
                sendCommand(7000 + static_cast<unsigned long>(below(22)));
                break;
            case 3:
                heartbeat.doing("clicking on the canvas");
                mouse(QEvent::MouseMove, at, Qt::NoButton);
                mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
                mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
                break;
            case 4:
                heartbeat.doing("zooming");
                sendCommand(6201 + static_cast<unsigned long>(below(3)));
                break;
            default:
                heartbeat.doing("redrawing");
                sendCommand(6206);
                break;
        }
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QWidget* canvas = window->canvas->widget();
        QMouseEvent event(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
};

TEST_F(StressTest, UserFileAndPrintThreadsAtOnceNeverStallAndGiveThePictureTheOperationsGive) {
    build();
    TempDir files;
    files.write("good.PIC", kGoodPicture);
    files.write("bad.PIC", "this is no picture\n");
    files.write("longtext.PIC", longTextPicture());
    const std::string printFile = printDir.file("stress.pdf");
    runPrinterDialog([&](QWidget* d) {
        if (!isCheckBoxSelected(d, kPrintToFile)) pressButton(d, kPrintToFile);
        setEntryText(d, kPrintFileField, QString::fromStdString(printFile));
        pressButton(d, DID_OK);
    });
    ASSERT_EQ(setup().jobDCType, OD_DIRECT);
    // Saves go into one name, and its disk syncs as slowly as the operation that saves chooses.
    const std::string saved = files.file("saved.PIC");
    SlowDisk disk(0ms, files.path());
    PictureFileWatch savedWatch(saved);

    prepareIoInputs(files, printFile);
    const int seconds = stressSeconds();
    const unsigned seed = stressSeed();
    std::fprintf(stderr, "stress: %d s, seed %u (PVO_STRESS_SEED=%u replays it)\n", seconds, seed, seed);
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The answers to dialogs come from a timer, as often as the timing lets it: they draw from a
    // generator of their own, so that the operations' choices replay whatever the timing.
    std::mt19937 answers(seed ^ 0x5eedu);
    auto answerBelow = [&](int n) { return static_cast<int>(answers() % static_cast<unsigned>(n)); };

    const StallWatchdog overall(std::chrono::seconds(seconds + 120), "the stress test");
    UiHeartbeat ui;
    HeartbeatWatchdog& heartbeat = ui.watchdog;

    // Every dialog and message is answered as a user might: questions about unsaved changes with No, the
    // question whether to replace a file with Yes, the Save As dialog mostly with the name saves go into,
    // other file dialogs cancelled, other dialogs with OK or Cancel. The refusals of the pipe are counted.
    const QString pipeRefused = text(4123) + QString::fromStdString(printFile);
    int pipeRefusals = 0;
    const QString unsavedChanges = text(4200).section('.', 0, 0);
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box->text() == pipeRefused) ++pipeRefusals;
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QAbstractButton* no = box->button(QMessageBox::No);
            // Yes to saving unsaved changes first, where that writes only the file saves go into: the
            // command then goes on once the save (on the slow disk) has ended, the window answering.
            const bool savesIntoSaved =
                window->fileName.str() == saved || window->fileName == loadString(4001);
            if (yes && box->text().endsWith(text(4009)))
                yes->click();
            else if (yes && box->text().startsWith(unsavedChanges) && savesIntoSaved && answerBelow(2) == 0)
                yes->click();
            else
                (no ? no : static_cast<QAbstractButton*>(box->defaultButton()))->click();
        } else if (auto* fileDialog = modal->findChild<QFileDialog*>()) {
            auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (modal->windowTitle() == text(4007) && name && answerBelow(4) != 0) {
                name->setText(QString::fromStdString(saved));
                static_cast<QDialog*>(fileDialog)->accept();
            } else {
                fileDialog->reject();
            }
        } else {
            if (answerBelow(2) == 0) pressButton(modal, DID_OK);
            if (modal->isVisible()) pressButton(modal, DID_CANCEL);
        }
    });
    answer.start(15);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int operations = 0;
    while (std::chrono::steady_clock::now() < end) {
        ++operations;
        const QSize size = window->canvas->widget()->size();
        auto anywhere = [&] {
            return QPoint(below(std::max(1, size.width())), below(std::max(1, size.height())));
        };
        switch (below(12)) {
            case 0:
                heartbeat.doing("choosing a tool");
                sendCommand(7000 + static_cast<unsigned long>(below(22)));
                break;
            case 1:
            case 2: {
                heartbeat.doing("clicking and moving on the canvas");
                const QPoint from = anywhere();
                mouse(QEvent::MouseMove, from, Qt::NoButton);
                mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
                for (int i = below(5); i >= 0; --i) mouse(QEvent::MouseMove, anywhere(), Qt::LeftButton);
                mouse(QEvent::MouseButtonRelease, anywhere(), Qt::NoButton);
                break;
            }
            case 3: {
                heartbeat.doing("resizing the window");
                const ISize view = window->viewPort->windowSize();
                window->viewPort->windowSizeTo(ISize(std::max(100, view.width() + below(81) - 40),
                                                     std::max(100, view.height() + below(61) - 30)));
                break;
            }
            case 4:
                heartbeat.doing("zooming");
                sendCommand(6201 + static_cast<unsigned long>(below(3)));
                break;
            case 5: {
                if (below(4) == 0) {
                    heartbeat.doing("starting a new picture");
                    sendCommand(6009);
                    break;
                }
                heartbeat.doing("reading a dropped file");
                static const char* const kFiles[] = {"good.PIC", "bad.PIC", "longtext.PIC"};
                const char* file = kFiles[below(3)];
                if (!dropsPiledUp()) sendCommand(6500, IEventData(new IString(files.file(file))));
                break;
            }
            case 6:
                heartbeat.doing("editing an object");
                sendCommand(6111);
                break;
            case 7:
                heartbeat.doing("selecting all and deleting");
                sendCommand(6108);
                if (below(2) == 0) sendCommand(7005);
                break;
            case 8:
                heartbeat.doing("printing");
                sendCommand(kPrintCommand);
                break;
            case 9: {
                // Save into the name saves go into, or Save As, whose dialog is mostly answered with it;
                // the disk's sync takes no time, a moment, or longer than the watchdog's limit.
                heartbeat.doing("saving");
                static constexpr int kSyncMs[] = {0, 300, 2500};
                SlowDisk::holdMs = kSyncMs[below(3)];
                const bool saveAs = below(2) == 0;
                // A read that ends gives the window its file's name, and Save would then write the files
                // this run reads: Save only while no read runs or waits.
                const bool savesIntoSaved = window->fileName.str() == saved && filesQuiet();
                sendCommand(!saveAs && savesIntoSaved ? 6003 : 6004);
                break;
            }
            case 10:
                heartbeat.doing("typing commands ahead during a paint");
                typeAhead(*window, below);
                break;
            default:
                heartbeat.doing("redrawing");
                sendCommand(6206);
                break;
        }
        ioInputs(below, heartbeat);
        heartbeat.doing("processing events between operations");
        processEventsFor(below(15));
    }
    heartbeat.doing("answering the dialogs of commands typed ahead");
    QElapsedTimer answering;
    answering.start();
    const bool answered = typedAheadDone();
    std::fprintf(stderr, "stress: the dialogs of commands typed ahead %s after %lld ms\n",
                 answered ? "answered" : "still coming", static_cast<long long>(answering.elapsed()));
    ASSERT_TRUE(answered);
    heartbeat.doing("waiting for the file and print threads to end");
    ASSERT_TRUE(ioInputsEnd());
    waitForPaintThreads();
    std::fprintf(stderr, "stress: %d operations, %d prints into a pipe, %d growing files, %d saves seen\n",
                 operations, pipePrints_, growingFiles_, savedWatch.whole);

    // Each print into the pipe was refused with its message (prints started before the name became a pipe
    // may add theirs), and the pipe is still one; what was saved was always a whole picture, and no
    // temporary file of a save was left.
    EXPECT_GE(pipeRefusals, pipePrints_);
    if (pipeStands_) {
        EXPECT_TRUE(std::filesystem::is_fifo(printFile)) << "a print replaced the named pipe";
    }
    savedWatch.look();
    EXPECT_EQ(savedWatch.broken, 0) << "a picture file that is not whole: " << savedWatch.firstBroken;
    for (const auto& entry : std::filesystem::directory_iterator(files.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "good.PIC" || name == "bad.PIC" || name == "longtext.PIC" || name == "pipe.PIC" ||
                    name == "saved.PIC" || name.starts_with("growing-"))
            << "left behind: " << name;
    }

    // The files the run reads were never written.
    EXPECT_EQ(fileText(files.file("good.PIC")), kGoodPicture);
    EXPECT_EQ(fileText(files.file("longtext.PIC")), longTextPicture());

    // What the operations must give now: Select all and Delete leave nothing; reading the good file
    // gives exactly its objects.
    sendCommand(6108);
    sendCommand(7005);
    EXPECT_EQ(pictureTeX(), "");
    sendCommand(6500, IEventData(new IString(files.file("good.PIC"))));
    ASSERT_TRUE(quiet());
    waitForPaintThreads();
    EXPECT_EQ(pictureTeX(),
              "\\put(100,100){\\line(1,0){300}}\n"
              "\\put(200,300){\\framebox(300,200)[]{}}\n"
              "\\put(600,600){\\circle{80}}\n"
              "\\put(900,900){\\makebox(0,0)[bl]{label}}\n"
              "\\bezier{20}(100,1000)(500,1400)(900,1000)\n");
    EXPECT_EQ(window->fileName.str(), files.file("good.PIC"));
    ui.beat.stop();
    answer.stop();
}

// A print system that names its queue, takes jobs and fails them in every way it can (it closes the
// connection, answers garbage, HTTP 500 or an IPP error, refuses the job), and stops answering part-way:
// it takes the jobs and never answers their documents, while prints and the printer set-up go on among
// clicks, zooms and redraws. The window never stalls, every print either printed or said why, and closing
// then asks about the prints held up: quitting now (at random, or waiting) ends the window at once,
// cancels the job that the print system has and prints nothing more; waiting ends the window by itself
// once the print system answers again and the prints have printed.
TEST_F(StressTest, APrintSystemThatStopsAnsweringPartWayLeavesNoPrintSilentAndClosingEnds) {
    using Failure = StandInPrintSystem::Failure;
    StandInPrintSystem server("STANDIN", Failure::none);
    ASSERT_TRUE(server.hasPpd()) << "the cups-pdf PPD is missing: install printer-driver-cups-pdf";
    setenv("CUPS_SERVER", server.address().c_str(), 1);
    struct Unset {
        ~Unset() {
            resumePrintJobs();
            unsetenv("CUPS_SERVER");
        }
    } unset;
    useSystemQueues();
    build();
    ASSERT_STREQ(setup().queueName, "STANDIN") << "the stand-in's queue was not chosen";
    TempDir files;
    files.write("good.PIC", kGoodPicture);
    sendCommand(6500, IEventData(new IString(files.file("good.PIC"))));
    ASSERT_TRUE(quiet());

    const int seconds = stressSeconds();
    const unsigned seed = stressSeed();
    std::fprintf(stderr, "stress against a print system that stops answering: %d s, seed %u\n", seconds,
                 seed);
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::mt19937 answers(seed ^ 0x5eedu);
    auto answerBelow = [&](int n) { return static_cast<int>(answers() % static_cast<unsigned>(n)); };

    const StallWatchdog overall(std::chrono::seconds(seconds + 240),
                                "the stress test of a print system that stops answering");
    UiHeartbeat ui;
    HeartbeatWatchdog& heartbeat = ui.watchdog;

    // Messages that a print was not printed are counted and confirmed, the closing question is answered
    // as the run chose, any other message is noted; the printer dialog ends with OK or Cancel.
    const QString notPrinted = text(4108) + "STANDIN: ";
    int notPrintedMessages = 0, questions = 0;
    bool quitNow = false;
    QString question;
    std::vector<std::string> otherMessages;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (isClosingQuestion(box)) {
                ++questions;
                question = box->text();
                answerClosingQuestion(box, quitNow);
                return;
            }
            // The picture that clicks changed is not saved when the window closes.
            if (box->text() == text(4200)) {
                box->button(QMessageBox::No)->click();
                return;
            }
            if (box->text().startsWith(notPrinted) && box->text().size() > notPrinted.size())
                ++notPrintedMessages;
            else
                otherMessages.push_back(box->text().toStdString());
            box->defaultButton()->click();
        } else {
            if (answerBelow(2) == 0) pressButton(modal, DID_OK);
            if (modal->isVisible()) pressButton(modal, DID_CANCEL);
        }
    });
    answer.start(15);

    static constexpr Failure kFailures[] = {Failure::closeConnection, Failure::garbage, Failure::http500,
                                            Failure::ippError, Failure::refuseJob};
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    const auto stopsAnswering = start + std::chrono::milliseconds(seconds * 10 * (25 + below(51)));
    bool answering = true;
    while (std::chrono::steady_clock::now() < end) {
        if (answering && std::chrono::steady_clock::now() >= stopsAnswering) {
            server.failFromNextJob(Failure::noAnswer);
            answering = false;
        }
        const QSize size = window->canvas->widget()->size();
        const QPoint at(below(std::max(1, size.width())), below(std::max(1, size.height())));
        const int step = below(8);
        if (step == 3) {
            // Half of the jobs from here on print, the others fail in one of the ways.
            const bool fails = below(2) == 0;
            const Failure failure = kFailures[below(static_cast<int>(std::size(kFailures)))];
            if (answering) server.failFromNextJob(fails ? failure : Failure::none);
        } else {
            // Printing twice as often as the other steps, while fewer than a dozen prints wait: a sanitizer
            // build prints slower than this loop asks, and a user who sees nothing printed stops pressing
            // Print long before a hundred. The prints held up all print once the print system answers
            // again, about a second each under a sanitizer.
            const bool printsPiledUp = runningPrintThreads(window) >= 12;
            const int userStep = step <= 1 ? (printsPiledUp ? 5 : 0) : step == 2 ? 1 : step - 2;
            userStepAroundPrinting(userStep, at, below, heartbeat);
        }
        heartbeat.doing("processing events between operations");
        processEventsFor(below(40));
    }
    if (answering) server.failFromNextJob(Failure::noAnswer);

    // Prints typed ahead while the print system holds one of them.
    heartbeat.doing("printing on a print system that stopped answering");
    for (int i = below(6); i >= 0; --i) window->windowPostEvent(WM_COMMAND, IEventData(kPrintCommand));
    ASSERT_TRUE(processEventsUntil([&] { return server.documentsUnanswered() == 1; }, 60000))
        << "no print reached the print system that stopped answering";
    // Every job before the one held up printed or said why, once.
    EXPECT_TRUE(processEventsUntil([&] { return notPrintedMessages >= server.jobsToFail(); }, 10000));
    processEventsFor(100);
    EXPECT_EQ(notPrintedMessages, server.jobsToFail());
    const int jobs = server.requests(StandInPrintSystem::kCreateJob);
    EXPECT_EQ(jobs, server.jobsToFail() + server.documentsPrinted() + 1);
    std::fprintf(
        stderr,
        "stress against a print system that stops answering: %d jobs, %d failed, %d printed, %d held up\n",
        jobs, server.jobsToFail(), server.documentsPrinted(), runningPrintThreads(window));

    quitNow = below(2) == 0;
    heartbeat.doing("closing while prints are held up");
    const int messagesBefore = notPrintedMessages;
    QElapsedTimer closing;
    closing.start();
    askToClose(below(3));
    ASSERT_TRUE(processEventsUntil([&] { return questions > 0; }, 15000))
        << "no question about the prints still running";
    EXPECT_GE(closing.elapsed(), 1900);
    EXPECT_TRUE(question.contains(text(4221) + "STANDIN") || question.contains(text(4222) + "STANDIN"))
        << question.toStdString();
    if (quitNow) {
        EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 5000))
            << "quitting now did not end the window";
        EXPECT_TRUE(window->quitWithWorkAbandoned());
        EXPECT_TRUE(
            processEventsUntil([&] { return server.requests(StandInPrintSystem::kCancelJob) >= 1; }, 10000))
            << "the job the print system holds was not cancelled";
        // It answers at last: nothing more of the abandoned prints reaches it.
        server.answerAgain();
        ASSERT_TRUE(printThreadsFinish(60000));
        EXPECT_EQ(server.requests(StandInPrintSystem::kCreateJob), jobs);
    } else {
        processEventsFor(300);
        EXPECT_FALSE(closed()) << "the window went while it waited for its prints";
        server.answerAgain();
        EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 60000))
            << "the window did not end once its prints had";
        EXPECT_FALSE(window->quitWithWorkAbandoned());
        ASSERT_TRUE(printThreadsFinish(60000));
        EXPECT_EQ(server.documentsPrinted(),
                  server.requests(StandInPrintSystem::kCreateJob) - server.jobsToFail());
    }
    std::fprintf(stderr, "stress against a print system that stops answering: %s, closed after %lld ms\n",
                 quitNow ? "quit now" : "waited", static_cast<long long>(closing.elapsed()));
    EXPECT_EQ(notPrintedMessages, messagesBefore) << "a print said something after the closing question";
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(otherMessages.empty()) << otherMessages.front();
    destroyWindow();
    ui.beat.stop();
    answer.stop();
}

// The window closed in the middle of what a closing may meet: prints held up by a print system that took
// them and stopped answering, a print into a file half written, and a read of a file that another
// program keeps growing or a save onto a disk slow to sync (one file operation at a time). After a moment
// closing asks what still runs, and is answered at random: quitting now (Return) ends the window at once
// (a save that still syncs first ends: it holds the changes), leaves no half-written print file and prints
// nothing more; waiting (No) ends it by itself once the work has. The picture's file is never anything
// but a whole picture, and a closing with nothing running closes at once. Round after round with a new
// window, both answers among the first two.
TEST_F(StressTest, ClosingInTheMiddleOfPrintsReadsAndSlowSavesEndsTheWindowAndLeavesOnlyWholeFiles) {
    const int seconds = stressSeconds();
    const unsigned seed = stressSeed();
    std::fprintf(stderr, "stress of closing in the middle: %d s, seed %u\n", seconds, seed);
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    const StallWatchdog overall(std::chrono::seconds(seconds + 300),
                                "the stress test of closing in the middle");
    UiHeartbeat ui;
    HeartbeatWatchdog& heartbeat = ui.watchdog;
    struct Resume {
        ~Resume() { resumePrintJobs(); }
    } resume;

    TempDir files;
    // The pictures' disk is slow; the settings that closing writes are on another.
    SlowDisk disk(0ms, files.path());
    const std::string pictureFile = files.file("house.PIC");
    const std::string printFile = printDir.file("picture.pdf");
    PictureFileWatch pictureWatch(pictureFile);

    // The closing question is answered as the round chose; any other message is noted and confirmed. The
    // printer dialog is the test's own to answer.
    int questions = 0;
    bool quitNow = false;
    QString question;
    std::vector<std::string> otherMessages;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        if (isClosingQuestion(box)) {
            ++questions;
            question = box->text();
            answerClosingQuestion(box, quitNow);
            return;
        }
        otherMessages.push_back(box->text().toStdString());
        box->defaultButton()->click();
    });
    answer.start(15);
    auto choosePrintFile = [&](bool toFile) {
        runPrinterDialog([&](QWidget* d) {
            if (isCheckBoxSelected(d, kPrintToFile) != toFile) pressButton(d, kPrintToFile);
            if (toFile) setEntryText(d, kPrintFileField, QString::fromStdString(printFile));
            pressButton(d, DID_OK);
        });
    };

    const bool firstQuits = below(2) == 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int rounds = 0;
    for (int round = 0; round < 2 || std::chrono::steady_clock::now() < end; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ++rounds;
        // What is in flight when the window is closed, how it is closed and how the question is answered.
        const bool filePrint = below(2) == 0;
        const int queuePrints = below(3);
        const int fileWork = below(3);  // none, a growing file read, a slow save
        const int syncMs = 3000 + below(2000);
        const int how = below(3);
        quitNow = round == 0 ? firstQuits : round == 1 ? !firstQuits : below(2) == 0;
        const bool working = filePrint || queuePrints > 0 || fileWork != 0;

        heartbeat.doing("making a window with a picture");
        resumePrintJobs();
        const auto hung = std::make_shared<HungQueues>(printDir.path());
        useQueueSourceForTesting(hung);
        build();
        ASSERT_TRUE(processEventsUntil([] { return !spoolerQueryRunning(); }, 10000));
        const HIOLOCK io = window->canvas->ioMutex;
        files.write("house.PIC", kGoodPicture);
        window->fileName = IString(pictureFile);
        // A circle that a save writes, and objects that keep a print into a file half written for seconds.
        std::atomic<int> drawn{0};
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        window->canvas->objectList->addAsLast(std::make_unique<CircleObject>(IPoint(500, 500), 60));
        for (int i = 0; i < 150; ++i)
            window->canvas->objectList->addAsLast(std::make_unique<SlowOnPaper>(drawn));
        window->canvas->releaseDrawingMutex();

        heartbeat.doing("starting the work that closing meets");
        // The save first: it measures the picture's objects, which are as slow on its measuring device as
        // on paper, and then its sync is slow.
        if (fileWork == 2) {
            SlowDisk::holdMs = syncMs;
            sendCommand(6003);
        }
        if (filePrint) {
            choosePrintFile(true);
            sendCommand(kPrintCommand);
            ASSERT_TRUE(processEventsUntil([&] { return drawn > 0; }, 30000))
                << "the print into a file did not start";
            if (queuePrints > 0) choosePrintFile(false);
        }
        for (int i = 0; i < queuePrints; ++i) sendCommand(kPrintCommand);
        if (!filePrint && queuePrints > 0) {
            ASSERT_TRUE(processEventsUntil([&] { return hung->asked() > 0; }, 10000))
                << "no print reached the queue";
        }
        std::unique_ptr<GrowingFile> growing;
        if (fileWork == 1) {
            growing = std::make_unique<GrowingFile>(files.file("growing-" + std::to_string(round) + ".PIC"),
                                                    "\\unitlength0.1mm\n\\put(100,100){\\circle{50}}\n");
            sendCommand(6500, IEventData(new IString(growing->path())));
            // Under way is enough: the print into a file must still run when the question comes.
            ASSERT_TRUE(processEventsUntil([&] { return growing->furthestRead() > 0; }, 30000))
                << "the growing file is not read";
        }

        heartbeat.doing("closing in the middle");
        questions = 0;
        QElapsedTimer closing;
        closing.start();
        askToClose(how);
        if (!working) {
            EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 5000)) << "closing with nothing running";
        } else {
            ASSERT_TRUE(processEventsUntil([&] { return questions > 0; }, 15000))
                << "no question about the work still running";
            EXPECT_GE(closing.elapsed(), 1900);
            // It names what runs: the print into the file, the prints on the queue, the file being read.
            std::vector<QString> named;
            if (filePrint) named.push_back(text(4223) + QString::fromStdString(printFile));
            if (queuePrints == 1) named.push_back(text(4221) + "INK");
            if (queuePrints > 1) named.push_back(QString::number(queuePrints) + text(4222) + "INK");
            // A save may end before the question: on a slow machine the print after it can take longer to
            // reach its queue than the save takes. One still running after the question was asked must be named.
            if (fileWork == 2 && !ioMutexFree()) named.push_back(text(4228) + QString::fromStdString(pictureFile));
            for (const QString& line : named) EXPECT_TRUE(question.contains(line)) << question.toStdString();
            // The growing file's writer may fall behind the reader on a loaded machine: a read that reached
            // the file's end before the question has given the window its picture.
            if (growing && !question.contains(text(4227) + QString::fromStdString(growing->path()))) {
                EXPECT_EQ(window->fileName.str(), growing->path())
                    << "the question did not name the read still running: " << question.toStdString();
            }
            if (quitNow) {
                // A save ends first: it measures for seconds, then syncs.
                EXPECT_TRUE(
                    processEventsUntil([&] { return closed(); }, fileWork == 2 ? 15000 + syncMs : 5000))
                    << "quitting now did not end the window";
                EXPECT_TRUE(window->quitWithWorkAbandoned());
                EXPECT_FALSE(std::filesystem::exists(printFile)) << "a half-written print file stayed";
            } else {
                processEventsFor(300);
                EXPECT_FALSE(closed()) << "the window went while it waited for its work";
                hung->answer();
                if (growing) growing->stopGrowing();
                EXPECT_TRUE(processEventsUntil([&] { return closed(); }, 60000))
                    << "the window did not end once its work had";
                EXPECT_FALSE(window->quitWithWorkAbandoned());
            }
        }
        std::fprintf(stderr, "closing in the middle, round %d: %d, %d, %d, %s, closed after %lld ms\n", round,
                     filePrint, queuePrints, fileWork, quitNow ? "quit now" : "waited",
                     static_cast<long long>(closing.elapsed()));

        heartbeat.doing("letting the rest of the work end");
        hung->answer();
        if (growing) growing->stopGrowing();
        ASSERT_TRUE(printThreadsFinish(60000));
        // The window's canvas goes with it, and closes its io lock unless a file operation still held it.
        ASSERT_TRUE(processEventsUntil(
            [&] {
                const APIRET taken = DosRequestIoLock(io, SEM_IMMEDIATE_RETURN);
                if (taken == NO_ERROR) {
                    DosReleaseIoLock(io);
                    if (!window->widget()) DosCloseIoLock(io);
                }
                return taken != ERROR_TIMEOUT;
            },
            60000))
            << "the file operation never ended";
        // The abandoned prints printed nothing and left no file; those waited for printed whole.
        const std::size_t documents = printing_test::completePdfs(printDir.path()).size();
        if (quitNow && working) {
            EXPECT_FALSE(std::filesystem::exists(printFile)) << "a print file was written after quitting";
            EXPECT_EQ(documents, 0u);
        } else {
            EXPECT_EQ(printing_test::isCompletePdf(printFile), filePrint);
            EXPECT_EQ(documents, static_cast<std::size_t>(queuePrints + (filePrint ? 1 : 0)));
        }
        // The picture's file is whole, and holds what the save wrote when there was one.
        pictureWatch.look();
        const std::string onDisk = printing_test::fileText(pictureFile);
        EXPECT_TRUE(isWholePicture(onDisk)) << onDisk;
        EXPECT_EQ(onDisk.find("\\circle{60}") != std::string::npos, fileWork == 2) << onDisk;
        EXPECT_EQ(questions, working ? 1 : 0);
        EXPECT_TRUE(otherMessages.empty()) << otherMessages.front();
        otherMessages.clear();
        destroyWindow();
        for (const auto& entry : std::filesystem::directory_iterator(printDir.path()))
            std::filesystem::remove_all(entry.path());
        if (::testing::Test::HasFatalFailure()) break;
    }
    std::fprintf(stderr, "stress of closing in the middle: %d rounds\n", rounds);
    EXPECT_EQ(pictureWatch.broken, 0) << "the picture file was not whole: " << pictureWatch.firstBroken;
    ui.beat.stop();
    answer.stop();
}

// Printing and the printer set-up against a print system that takes connections and never answers, among
// clicks, zooms, tool changes and redraws: the window never stalls, each wait ends with the window's
// message that the print system does not answer (never with one that takes the silence for no printers,
// however long the run), and closing does not wait for the question still open.
TEST_F(StressTest, APrintSystemThatNeverAnswersNeverStallsTheWindow) {
    using namespace std::chrono_literals;
    SilentServer server;
    setenv("CUPS_SERVER", server.address().c_str(), 1);
    useSystemQueues();
    setSpoolerPatienceForTesting(300ms);
    build();

    const int seconds = stressSeconds();
    const unsigned seed = std::random_device{}();
    std::fprintf(stderr, "stress against a silent print system: %d s, seed %u\n", seconds, seed);
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    const StallWatchdog overall(std::chrono::seconds(seconds + 60), "the silent print system stress test");
    UiHeartbeat ui;
    HeartbeatWatchdog& heartbeat = ui.watchdog;

    // Messages are confirmed and noted; any dialog is cancelled.
    const QString silent = QString::fromStdString(loadString(4110).str());
    int silentMessages = 0, otherMessages = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box->text() != silent) std::fprintf(stderr, "another message: %s\n", qPrintable(box->text()));
            ++(box->text() == silent ? silentMessages : otherMessages);
            QAbstractButton* no = box->button(QMessageBox::No);
            (no ? no : static_cast<QAbstractButton*>(box->defaultButton()))->click();
        } else {
            pressButton(modal, DID_CANCEL);
        }
    });
    answer.start(15);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const QSize size = window->canvas->widget()->size();
        const QPoint at(below(std::max(1, size.width())), below(std::max(1, size.height())));
        userStepAroundPrinting(below(6), at, below, heartbeat);
        heartbeat.doing("processing events between operations");
        processEventsFor(below(40));
    }
    heartbeat.doing("waiting for the last waits to give up");
    EXPECT_TRUE(processEventsUntil(
        [&] { return window->infoArea->text() == loadString(4000) && !QApplication::overrideCursor(); },
        5000));
    std::fprintf(stderr, "stress against a silent print system: %d messages that it does not answer\n",
                 silentMessages);
    EXPECT_GT(silentMessages, 0);
    EXPECT_EQ(otherMessages, 0);
    EXPECT_EQ(runningPrintThreads(window), 0);
    // With no window waiting any more, nothing goes on asking the print system.
    EXPECT_TRUE(processEventsUntil([] { return !spoolerQueryRunning(); }, 5000))
        << "the print system was still asked once every wait had given up";

    heartbeat.doing("closing the window while a print waits");
    sendCommand(kPrintCommand);
    window->close();
    destroyWindow();
    ui.beat.stop();
    answer.stop();
    setSpoolerPatienceForTesting(10s);
    unsetenv("CUPS_SERVER");
}

}  // namespace
