// Everything at once, as a user and the file and print threads can make it happen: random clicks and
// moves with every tool, window resizes, zoom changes, reads of good and bad files and of a picture with
// a text of megabytes, edits, deletes, prints to a file, and commands typed ahead during paints. Any
// sanitizer report, a stall of the user-interface thread longer than 2 s, or a picture other than the
// operations give fails it. PVO_STRESS_SECONDS sets how long it runs (3 s unless set; the
// thread-sanitizer stage runs it for a minute); PVO_STRESS_SEED replays the choices of a run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <cstddef>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "canvas/DrawingViewPort.h"
#include "common/SilentServer.h"
#include "common/Watchdog.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IInfoArea.h"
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

class StressTest : public PrintingFixture {
protected:
    std::string pictureTeX() {
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        std::ostringstream out;
        PictureObjectList& list = *window->canvas->objectList;
        PictureObjectList::Cursor cursor(list);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) list.elementAt(cursor).writeTeX(out, IPoint(0, 0));
        window->canvas->releaseDrawingMutex();
        return out.str();
    }
    bool ioFree() {
        if (DosRequestIoLock(window->canvas->ioMutex, SEM_IMMEDIATE_RETURN) != NO_ERROR) return false;
        DosReleaseIoLock(window->canvas->ioMutex);
        return true;
    }
    bool quiet() {
        return processEventsUntil(
            [&] { return ioFree() && window->droppedFilesWaiting() == 0 && runningPrintThreads(window) == 0; },
            30000);
    }
    // --- file names that are no regular files, and commands typed ahead ---

    // Once per run: a FIFO to read, and the watch that counts the commands' dialogs up at once.
    void prepareIoInputs(TempDir& files) {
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
    // refused), or a few commands typed ahead as keys post them, dialogs among them, so that they arrive
    // while one of their dialogs is up. Never two of the commands' dialogs at once.
    template <class Below>
    void ioInputs(Below below, HeartbeatWatchdog& heartbeat) {
        switch (below(12)) {
            case 0:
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

    std::string fifo_;
    QTimer dialogWatch_;
    int mostDialogsAtOnce_ = 0;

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
    runPrinterDialog([&](QWidget* d) {
        if (!isCheckBoxSelected(d, kPrintToFile)) pressButton(d, kPrintToFile);
        setEntryText(d, kPrintFileField, QString::fromStdString(printDir.file("stress.pdf")));
        pressButton(d, DID_OK);
    });
    ASSERT_EQ(setup().jobDCType, OD_DIRECT);

    prepareIoInputs(files);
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
    HeartbeatWatchdog heartbeat(2s, "the user-interface thread");
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { heartbeat.beat(); });
    beat.start(20);

    // Every dialog and message is answered as a user might: questions about unsaved changes with No,
    // file dialogs cancelled, other dialogs with OK or Cancel.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* no = box->button(QMessageBox::No);
            (no ? no : static_cast<QAbstractButton*>(box->defaultButton()))->click();
        } else if (auto* fileDialog = modal->findChild<QFileDialog*>()) {
            fileDialog->reject();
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
        auto anywhere = [&] { return QPoint(below(std::max(1, size.width())), below(std::max(1, size.height()))); };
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
                heartbeat.doing("reading a dropped file");
                static const char* const kFiles[] = {"good.PIC", "bad.PIC", "longtext.PIC"};
                sendCommand(6500, IEventData(new IString(files.file(kFiles[below(3)]))));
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
    ASSERT_TRUE(typedAheadDone());
    heartbeat.doing("waiting for the file and print threads to end");
    ASSERT_TRUE(quiet());
    waitForPaintThreads();
    std::fprintf(stderr, "stress: %d operations\n", operations);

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
    beat.stop();
    answer.stop();
}

// Printing and the printer set-up against a print system that takes connections and never answers, among
// clicks, zooms, tool changes and redraws: the window never stalls, each wait ends with the window's
// message, and closing does not wait for the question still hanging in libcups.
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
    HeartbeatWatchdog heartbeat(2s, "the user-interface thread");
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { heartbeat.beat(); });
    beat.start(20);

    // Messages are confirmed and noted; any dialog is cancelled.
    const QString silent = QString::fromStdString(loadString(4110).str());
    int silentMessages = 0, otherMessages = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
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
        switch (below(6)) {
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
        heartbeat.doing("processing events between operations");
        processEventsFor(below(40));
    }
    heartbeat.doing("waiting for the last waits to give up");
    EXPECT_TRUE(processEventsUntil(
        [&] { return window->infoArea->text() == loadString(4000) && !QApplication::overrideCursor(); }, 5000));
    std::fprintf(stderr, "stress against a silent print system: %d messages that it does not answer\n",
                 silentMessages);
    EXPECT_GT(silentMessages, 0);
    EXPECT_EQ(otherMessages, 0);
    EXPECT_TRUE(spoolerQueryRunning()) << "the silent print system answered";
    EXPECT_EQ(runningPrintThreads(window), 0);

    heartbeat.doing("closing the window while a print waits");
    sendCommand(kPrintCommand);
    window->close();
    destroyWindow();
    beat.stop();
    answer.stop();
    setSpoolerPatienceForTesting(10s);
    unsetenv("CUPS_SERVER");
}

}  // namespace
