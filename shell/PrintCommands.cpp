// The commands that choose a printer and print the picture. The print command takes the printer choice in
// force, checks that it can print and starts a print thread with it; the print thread copies the picture
// under drawingMutex, then opens its job and draws the copy into it without. Print threads take turns, so
// several print commands print one after the other, each with the choice it started with.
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
#include "shell/FileProblemMessage.h"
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
constexpr unsigned long kNotPrintedText = 4026;
constexpr unsigned long kPrintFileNotWritten = 4104;
constexpr unsigned long kNotPrintedOnQueue = 4108;
constexpr unsigned long kQueueNotReached = 4109;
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

// Print threads take the printer setup's job one after the other, in the order their commands were
// given: each takes its choice with a ticket as it starts, and waits for that ticket's turn.
std::mutex printTurns;
std::condition_variable printTurnEnded;
std::uint64_t printTicketsGiven = 0, printTicketsServed = 0;

// A print thread's turn, from its ticket to the end of its job, whichever way that comes.
class PrintTurn {
public:
    explicit PrintTurn(std::uint64_t ticket) {
        std::unique_lock lock(printTurns);
        printTurnEnded.wait(lock, [ticket] { return printTicketsServed == ticket; });
    }
    ~PrintTurn() {
        {
            const std::lock_guard lock(printTurns);
            ++printTicketsServed;
        }
        printTurnEnded.notify_all();
    }
    PrintTurn(const PrintTurn&) = delete;
    PrintTurn& operator=(const PrintTurn&) = delete;
};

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

// Where a print with the choice goes, as closing names it.
WorkItem printWork(const PrintChoice& choice) {
    if (choice.type == OD_DIRECT) return {WorkKind::printToFile, choice.fileName};
    return {WorkKind::print, choice.logAddress ? IString(*choice.logAddress) : IString()};
}

// The printer dialog, once the print system has answered. A print that starts meanwhile, or is under way,
// keeps the choice it started with: the dialog makes the next one.
void showPrinterDialog(MainWindow* window) {
    if (PrinterSetup* setup = window->printerSetup()) setup->printerSetupDialog();
}

}  // namespace

void MainWindow::printFile() {
    if (!printSystemAnswered(this, PrintWaitKind::print, [this] { printFile(); })) return;
    PrinterSetup* setup = printerSetup();
    if (!setup) {
        IMessageBox(this).messageBoxShowId(kNoPrinterFound, MB_OK | MB_ERROR);
        return;
    }
    const std::shared_ptr<const PrintChoice> choice = setup->choiceInForce();
    if (choice->selection == 1) {
        IMessageBox(this).messageBoxShowId(kNoQueue, MB_OK | MB_ERROR);
        return;
    }
    if (choice->selection != 0) {
        IMessageBox(this).messageBoxShowId(kNoPrinter, MB_OK | MB_ERROR);
        return;
    }
    // A print file takes the place of whatever has its name, as a save does: never that of a pipe or a
    // device, whose opening could wait for ever; and only after asking, unless it is what the editor
    // itself printed there.
    if (choice->printToFile && !mayWriteFile(this, choice->fileName)) return;
    if (choice->printToFile && !setup->jobFileIsOurs(*choice) && !mayReplaceFile(this, choice->fileName))
        return;
    setup->notePrintStarted(choice);
    try {
        startPrintThread(this, &MainWindow::printPicture, setup, printWork(*choice));
    } catch (...) {
        setup->dropLastPrintStarted();
        throw;
    }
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
    std::shared_ptr<const PrintChoice> choice;
    std::uint64_t ticket = 0;
    {
        const std::lock_guard lock(printTurns);
        choice = setup->takeStartedPrint();
        if (choice) ticket = printTicketsGiven++;
    }
    if (!choice) {
        // Started other than by the print command: there is no choice it was given.
        IMessageBox(this).messageBoxShowId(kNoPrinter, MB_OK | MB_ERROR);
        return;
    }
    const bool toFile = choice->type == OD_DIRECT;
    const IString printFile = choice->fileName;
    const IString queue = choice->logAddress ? IString(*choice->logAddress) : IString();
    // Counted in by its command; it may have taken the choice of a print commanded before or after it,
    // whose thread got going later.
    if (WorkInFlight* work = thisThreadsWork()) {
        const WorkItem where = printWork(*choice);
        work->setTarget(where.kind, where.target);
    }
    // The setup's job is this thread's from opening to closing; the next print thread waits here.
    const PrintTurn turn(ticket);
    // The user quit, before this thread got going or meanwhile: nothing of this print, nor of the window
    // it was given in.
    if (thisThreadsWorkAbandoned()) return;
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    infoArea->setText(kPrintingText);
    std::vector<std::unique_ptr<PictureObject>> page = copyToPrint(*canvas->objectList, canvas->drawingMutex);
    // The job is opened and the page drawn without holding up the window: making a printer may wait for
    // a print system that does not answer.
    canvas->releaseDrawingMutex();
    if (thisThreadsWorkAbandoned()) return;
    setup->openPrintJob(*choice);
    // A print that ends before its job is closed below (abandoned, or an exception) gives the job up
    // and closes it: nothing of it is sent, and nothing of it stays open for the next print.
    struct JobGivenUp {
        PrinterSetup* setup;
        ~JobGivenUp() {
            if (setup->jobDC == 0) return;
            DevEscape(setup->jobDC, DEVESC_ABORTDOC, 0, nullptr, nullptr, nullptr);
            setup->closePrintJob();
        }
    } givenUp{setup};
    if (thisThreadsWorkAbandoned()) return;
    bool printed = setup->jobDC != 0 && setup->jobPS;

    // The document's name in the spooler.
    const IString documentName = title->text();
    // A print file that cannot be made fails here.
    printed = DevEscape(setup->jobDC, DEVESC_STARTDOC, static_cast<LONG>(documentName.length()),
                        documentName.c_str(), nullptr, nullptr) == DEV_OK &&
              printed;
    DrawingCanvas::selectTextFont(setup->jobPS);
    for (const std::unique_ptr<PictureObject>& object : page) {
        // Nothing more is drawn nor sent of an abandoned print.
        if (thisThreadsWorkAbandoned()) return;
        object->draw(setup->jobPS);
    }
    if (thisThreadsWorkAbandoned()) return;
    printed = DevEscape(setup->jobDC, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr) == DEV_OK && printed;

    const JobFailure failure = DevQueryJobFailure(setup->jobDC);
    setup->closePrintJob();
    if (printed && toFile) setup->noteJobFileWritten(*choice);
    // A print that was given up (the editor quits) is not reported: nobody waits for the answer.
    if (!printed && failure.abandoned) return;
    infoArea->setText(printed ? kReadyText : kNotPrintedText);
    // As a failed save does; the picture can be painted behind the box.
    if (!printed) IMessageBox(this).show(notPrintedMessage(toFile, toFile ? printFile : queue, failure), MB_OK | MB_ERROR);
}
