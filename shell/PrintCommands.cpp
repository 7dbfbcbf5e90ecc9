// The commands that choose a printer and print the picture. The user-interface thread only checks that a
// printer can be reached and starts a print thread; the print thread copies the picture and the printer
// choice under drawingMutex, then opens its job and draws the copy into it without. Print threads take turns, so several
// print commands print one after the other.
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "canvas/DrawingCanvas.h"
#include "model/PictureObject.h"
#include "model/PictureObjectList.h"
#include "platform/core/DosSemaphores.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IInfoArea.h"
#include "platform/gui/IMessageBox.h"
#include "platform/gui/ITitle.h"
#include "platform/gui/PrintDevices.h"
#include "shell/MainWindow.h"
#include "shell/PrintThreadFn.h"
#include "shell/PrintWait.h"
#include "shell/PrinterSetup.h"
#include "shell/ReplaceQuestion.h"
#include "shell/WorkInFlight.h"

namespace {

constexpr unsigned long kReadyText = 4000;
constexpr unsigned long kPrintingText = 4011;
constexpr unsigned long kNoQueue = 4100;
constexpr unsigned long kNoPrinter = 4101;
constexpr unsigned long kPrintFileNotWritten = 4104;
constexpr unsigned long kNoPrinterFound = 4111;

// Print threads take the printer setup's job one after the other; only print threads take this lock.
std::mutex printJobs;

// The picture as it is now, for a print thread that holds drawingMutex. Selected objects are printed in
// the default colour like the others, so the copies need not know they were selected. Whenever the
// user-interface thread waits for drawingMutex it gets it, and the copy starts again: the picture may
// have changed in between.
std::vector<std::unique_ptr<PictureObject>> copyToPrint(PictureObjectList& list, HMTX drawingMutex) {
    std::vector<std::unique_ptr<PictureObject>> copies;
    copies.reserve(list.numberOfElements());
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
        if (userInterfaceWaitsFor(drawingMutex)) {
            copies.clear();
            giveWayToUserInterface(drawingMutex);
            cursor.setToFirst();
            if (!cursor.isValid()) break;
        }
        copies.push_back(list.elementAt(cursor).clone());
    }
    return copies;
}

// While the printer dialog chooses, the printer setup changes without drawingMutex, which the window
// must not hold while it waits for the user. A print thread opens its job from the setup under
// drawingMutex, so the choice begins only while drawingMutex is held (no job is being opened then), and a
// print thread that finds it under way waits for its end holding nothing.
class PrinterDialogTurn {
public:
    void begin(DrawingCanvas* canvas) {
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        {
            const std::lock_guard lock(mutex_);
            underWay_ = true;
        }
        canvas->releaseDrawingMutex();
    }

    void end() {
        {
            const std::lock_guard lock(mutex_);
            underWay_ = false;
        }
        ended_.notify_all();
    }

    // Takes drawingMutex once no choice is under way.
    void takeDrawingMutexOutsideAChoice(DrawingCanvas* canvas) {
        for (;;) {
            DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
            std::unique_lock lock(mutex_);
            if (!underWay_) return;
            lock.unlock();
            canvas->releaseDrawingMutex();
            lock.lock();
            ended_.wait(lock, [this] { return !underWay_; });
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool underWay_ = false;
};

PrinterDialogTurn choosing;

// The printer dialog, once the print system has answered.
void showPrinterDialog(MainWindow* window) {
    PrinterSetup* setup = window->printerSetup();
    if (!setup) return;
    choosing.begin(window->canvas);
    struct EndChoice {
        ~EndChoice() { choosing.end(); }
    } endChoice;
    setup->printerSetupDialog();
}

}  // namespace

void MainWindow::printFile() {
    if (!printSystemAnswered(this, PrintWaitKind::print, [this] { printFile(); })) return;
    PrinterSetup* setup = printerSetup();
    if (!setup) {
        IMessageBox(this).messageBoxShowId(kNoPrinterFound, MB_OK | MB_ERROR);
        return;
    }
    if (setup->queueCount == 0) {
        IMessageBox(this).messageBoxShowId(kNoQueue, MB_OK | MB_ERROR);
        return;
    }
    if (!setup->infoPS) {
        IMessageBox(this).messageBoxShowId(kNoPrinter, MB_OK | MB_ERROR);
        return;
    }
    // A print file takes the place of whatever has its name, as a save does: ask first, unless it is
    // what the editor itself printed there.
    if (setup->printToFile != 0 && !setup->jobFileIsOurs() && !mayReplaceFile(this, setup->jobFileName()))
        return;
    startPrintThread(this, &MainWindow::printPicture, setup);
}

void MainWindow::setUpPrinter() {
    if (!printSystemAnswered(this, PrintWaitKind::printerSetup, [this] { setUpPrinter(); })) return;
    if (!printerSetup()) {
        IMessageBox(this).messageBoxShowId(kNoPrinterFound, MB_OK | MB_ERROR);
        return;
    }
    // Queues may have come or gone since the print system was last asked: it is asked again beside the
    // window, and the dialog shows what it said.
    startSpoolerQuery([] { askSpoolerAgain(); });
    if (printSystemAnswered(this, PrintWaitKind::printerSetup, [this] { showPrinterDialog(this); }))
        showPrinterDialog(this);
}

void MainWindow::printPicture(PrinterSetup* setup) {
    // Counted in before it waits its turn, so that closing names every print still to go; where it goes
    // is read as the setup stands now.
    WorkInFlight work(this, WorkKind::print, IString());
    choosing.takeDrawingMutexOutsideAChoice(canvas);
    if (setup->jobDCType == OD_DIRECT)
        work.setTarget(WorkKind::printToFile, setup->jobFileName());
    else
        work.setTarget(WorkKind::print, IString(setup->queueName));
    canvas->releaseDrawingMutex();
    // The setup's job is this thread's from opening to closing; the next print thread waits here.
    const std::lock_guard oneJobAtATime(printJobs);
    // The user quit meanwhile: nothing more of this print.
    if (work.abandoned()) return;
    choosing.takeDrawingMutexOutsideAChoice(canvas);
    infoArea->setText(kPrintingText);
    std::vector<std::unique_ptr<PictureObject>> page = copyToPrint(*canvas->objectList, canvas->drawingMutex);
    // Taken with the picture: the choice may change once drawingMutex is given back.
    const PrinterSetup::JobChoice choice = setup->jobChoice();
    const bool toFile = setup->jobDCType == OD_DIRECT;
    const IString printFile = setup->jobFileName();
    // The job is opened and the page drawn without holding up the window: making a printer may wait for
    // a print system that does not answer.
    canvas->releaseDrawingMutex();
    if (work.abandoned()) return;
    setup->openPrintJob(choice);
    // Abandoned while the print system was asked: the job is left as it is, unsent; the process ends.
    if (work.abandoned()) return;
    bool printed = setup->jobDC != 0 && setup->jobPS;

    // The document's name in the spooler.
    const IString documentName = title->text();
    // A print file that cannot be made fails here.
    printed = DevEscape(setup->jobDC, DEVESC_STARTDOC, static_cast<LONG>(documentName.length()),
                        documentName.c_str(), nullptr, nullptr) == DEV_OK &&
              printed;
    // From here the print file is being written: abandoned before it is finished, it goes. Its full name
    // is taken now, while the working directory is the one the job opened it in.
    if (toFile && printed) {
        std::error_code ec;
        const std::filesystem::path written = std::filesystem::absolute(printFile.str(), ec);
        if (!ec) work.onAbandon([written] { ::unlink(written.c_str()); });
    }
    DrawingCanvas::selectTextFont(setup->jobPS);
    for (const std::unique_ptr<PictureObject>& object : page) {
        // Nothing more is drawn nor sent of an abandoned print.
        if (work.abandoned()) return;
        object->draw(setup->jobPS);
    }
    if (work.abandoned()) return;
    printed = DevEscape(setup->jobDC, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr) == DEV_OK && printed;
    // A finished print file stays, whatever comes.
    work.onAbandon({});

    setup->closePrintJob();
    if (printed && toFile) setup->noteJobFileWritten(printFile);
    infoArea->setText(kReadyText);
    // As a failed save does; the picture can be painted behind the box.
    if (!printed && toFile)
        IMessageBox(this).show(loadString(kPrintFileNotWritten) + printFile, MB_OK | MB_ERROR);
}
