// The commands that choose a printer and print the picture. The user-interface thread only checks that a
// printer can be reached and starts a print thread; the print thread copies the picture and the printer
// choice under drawingMutex, then opens its job and draws the copy into it without. Print threads take turns, so several
// print commands print one after the other.
#include <condition_variable>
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
#include "shell/FileProblemMessage.h"
#include "shell/MainWindow.h"
#include "shell/PrintThreadFn.h"
#include "shell/PrintWait.h"
#include "shell/PrinterSetup.h"
#include "shell/ReplaceQuestion.h"

namespace {

constexpr unsigned long kReadyText = 4000;
constexpr unsigned long kPrintingText = 4011;
constexpr unsigned long kNoQueue = 4100;
constexpr unsigned long kNoPrinter = 4101;
constexpr unsigned long kNotPrintedText = 4026;
constexpr unsigned long kPrintFileNotWritten = 4104;
constexpr unsigned long kNotPrintedOnQueue = 4105;
constexpr unsigned long kQueueNotReached = 4106;
constexpr unsigned long kNoPrinterFound = 4111;

// Why a print printed nothing: the print file and what its name stands for, or the queue and what the
// print system said.
IString notPrintedMessage(bool toFile, const IString& target, const JobFailure& failure) {
    if (!toFile) {
        const IString reason = failure.reason.isEmpty() ? loadString(kQueueNotReached) : failure.reason;
        return loadString(kNotPrintedOnQueue) + target + ": " + reason;
    }
    switch (failure.fileProblem) {
        case RegularFileIn::none:
        case RegularFileIn::missing:
        case RegularFileIn::unopenable:
            break;
        default:
            return fileProblemMessage(target, failure.fileProblem, failure.reason);
    }
    IString message = loadString(kPrintFileNotWritten) + target;
    if (!failure.reason.isEmpty()) message += IString(" (") + failure.reason + ")";
    return message;
}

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
    // The setup's job is this thread's from opening to closing; the next print thread waits here.
    const std::lock_guard oneJobAtATime(printJobs);
    choosing.takeDrawingMutexOutsideAChoice(canvas);
    infoArea->setText(kPrintingText);
    std::vector<std::unique_ptr<PictureObject>> page = copyToPrint(*canvas->objectList, canvas->drawingMutex);
    // Taken with the picture: the choice may change once drawingMutex is given back.
    const PrinterSetup::JobChoice choice = setup->jobChoice();
    const bool toFile = setup->jobDCType == OD_DIRECT;
    const IString printFile = setup->jobFileName();
    const IString queue = choice.logAddress ? IString(*choice.logAddress) : IString();
    // The job is opened and the page drawn without holding up the window: making a printer may wait for
    // a print system that does not answer.
    canvas->releaseDrawingMutex();
    setup->openPrintJob(choice);
    bool printed = setup->jobDC != 0 && setup->jobPS;

    // The document's name in the spooler.
    const IString documentName = title->text();
    // A print file that cannot be made fails here.
    printed = DevEscape(setup->jobDC, DEVESC_STARTDOC, static_cast<LONG>(documentName.length()),
                        documentName.c_str(), nullptr, nullptr) == DEV_OK &&
              printed;
    DrawingCanvas::selectTextFont(setup->jobPS);
    for (const std::unique_ptr<PictureObject>& object : page) object->draw(setup->jobPS);
    printed = DevEscape(setup->jobDC, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr) == DEV_OK && printed;

    const JobFailure failure = DevQueryJobFailure(setup->jobDC);
    setup->closePrintJob();
    if (printed && toFile) setup->noteJobFileWritten(printFile);
    // A print that was given up (the editor quits) is not reported: nobody waits for the answer.
    if (!printed && failure.abandoned) return;
    infoArea->setText(printed ? kReadyText : kNotPrintedText);
    // As a failed save does; the picture can be painted behind the box.
    if (!printed) IMessageBox(this).show(notPrintedMessage(toFile, toFile ? printFile : queue, failure), MB_OK | MB_ERROR);
}
