#include "shell/MainWindow.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "canvas/CanvasMouseHandler.h"
#include "canvas/CanvasPaintHandler.h"
#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingViewPort.h"
#include "model/PictureObjectList.h"
#include "picfile/Settings.h"
#include "platform/core/DosSemaphores.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IColor.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/ICurrentApplication.h"
#include "platform/gui/IDMHandler.h"
#include "platform/gui/IFont.h"
#include "platform/gui/IInfoArea.h"
#include "platform/gui/IMenuBar.h"
#include "platform/gui/IMessageBox.h"
#include "platform/gui/ITitle.h"
#include "platform/gui/PrintDevices.h"
#include "platform/gui/UiWaits.h"
#include "shell/PictureDropProvider.h"
#include "shell/PrintThreadFn.h"
#include "shell/PrintWait.h"
#include "shell/FileThreadFn.h"
#include "shell/PrinterSetup.h"
#include "shell/StatusEventHandler.h"
#include "shell/StatusTrace.h"
#include "shell/WorkInFlight.h"
#include "tools/DrawingTool.h"
#include "tools/StatusLine.h"
#include "tools/ToolPalette.h"

MainWindow* mainWindow = nullptr;

namespace {

constexpr unsigned long kReadyText = 4000;
constexpr unsigned long kUntitledName = 4001;
constexpr unsigned long kTitleText = 4012;
constexpr unsigned long kSaveBeforeClosing = 4200;
constexpr unsigned long kStillRunning = 4220;
constexpr unsigned long kOnePrintOn = 4221;
constexpr unsigned long kPrintsOn = 4222;
constexpr unsigned long kOnePrintInto = 4223;
constexpr unsigned long kPrintsInto = 4224;
constexpr unsigned long kOnePrint = 4225;
constexpr unsigned long kPrints = 4226;
constexpr unsigned long kReadingFileLine = 4227;
constexpr unsigned long kSavingFileLine = 4228;
constexpr unsigned long kSaveEndsFirst = 4229;
constexpr unsigned long kFileOperationLine = 4230;
constexpr unsigned long kQuitNowQuestion = 4231;
// How long closing waits beside the window for work still running before it asks what to do.
constexpr std::chrono::milliseconds kWorkPatience{2000};
// How long the end of a session lets a save that runs go on; a disk that takes longer loses it.
constexpr std::chrono::milliseconds kSessionEndPatience{10000};
constexpr unsigned long kCloseCommand = 6008;
constexpr unsigned long kZoomToFitItem = 6201;
constexpr unsigned long kStatusLineHeight = 34;
constexpr unsigned long kPaletteWidth = 78;

IFont helvEight() { return IFont("Helv", 8); }

// Whether a file operation holds the io lock now. Never waits.
bool ioLockBusy(HIOLOCK lock) {
    if (DosRequestIoLock(lock, SEM_IMMEDIATE_RETURN) != NO_ERROR) return true;
    DosReleaseIoLock(lock);
    return false;
}

// A relative name given on the command line names a file from the directory the editor was started in,
// not from the one it works in afterwards.
IString startedFrom(const IString& name, const IString& startDirectory) {
    if (name.isEmpty() || name.charAt(1) == '/' || startDirectory.isEmpty()) return name;
    const bool atRoot = startDirectory.charAt(startDirectory.length()) == '/';
    return startDirectory + (atRoot ? "" : "/") + name;
}

}  // namespace

MainWindow::MainWindow(unsigned long windowId)
    : IFrameWindow(windowId, IFrameWindow::defaultStyle() | IFrameWindow::titleBar |
                                 IFrameWindow::systemMenu | IFrameWindow::sizingBorder |
                                 IFrameWindow::minimizeButton | IFrameWindow::maximizeButton |
                                 IFrameWindow::menuBar) {
    loadSettings();
    // Before the source directory becomes the current one.
    const IString startDirectory = currentDirectory();
    // The printer is chosen while the window comes up: CUPS takes a good part of a start to answer.
    // Printing and the printer set-up wait for the choice.
    printerChoice = std::make_shared<PrinterChoice>();
    askForPrinters();

    if (!changeDirectory(SourcePath)) SourcePath = settingsDirectory();
    workingDirectory = SourcePath;
    fileName = loadString(kUntitledName);
    title = new ITitle(this, loadString(kTitleText), fileName);
    menuBar = new IMenuBar(this);
    menuBar->setAutoDestroyWindow(false);

    infoArea = new IInfoArea(this);
    infoArea->setFont(helvEight());
    infoArea->setColor(IStaticText::background, IColor(IColor::paleGray));
    infoArea->setText(kReadyText);
    setExtensionSize(infoArea, infoArea->fontMaxCharHeight());

    statusLine = new StatusLine(this);
    statusLine->setFont(helvEight());
    addExtension(statusLine, IFrameWindow::aboveClient, kStatusLineHeight, IFrameWindow::none);

    toolPalette = new ToolPalette(this, this);
    addExtension(toolPalette, IFrameWindow::leftOfClient, kPaletteWidth, IFrameWindow::thinLine);

    // The windows stay; only their places in the frame go, and the options dialog can give them back.
    if (ShowInfo == 0) removeExtension(infoArea);
    if (ShowStatus == 0) removeExtension(statusLine);

    currentToolIndex = 0;
    toolPalette->showSwitch(ToolPalette::rasterButton, ShowRaster != 0);
    toolPalette->showSwitch(ToolPalette::snapButton, SnapToRaster != 0);

    viewPort = new DrawingViewPort(this, this, &currentToolIndex, canvas);
    setClient(viewPort);
    viewPort->show();

    const IString firstToolName = canvas->tools[static_cast<std::size_t>(currentToolIndex)]->toolName();
    statusLine->setToolName(firstToolName);
    traceStatus("tool", firstToolName);

    // Every run starts at zoom 0.6, whatever the last one ended with.
    zoomMode = 2;
    menuBar->checkItem(kZoomToFitItem + zoomMode, true);
    // No paint thread runs yet: the frame is not visible.
    canvas->setZoom(0.6);
    canvas->updateTransform(canvas->keptPresSpace);
    canvas->updateCanvasSize();
    canvas->pictureSaved = 1;

    CommandHandler::handleEventsFor(this);
    IFrameHandler::handleEventsFor(this);

    statusEventHandler = new StatusEventHandler(statusLine);
    statusEventHandler->handleEventsFor(this);
    canvasPaintHandler = new CanvasPaintHandler();
    canvasPaintHandler->handleEventsFor(canvas);
    canvas->paintHandler = canvasPaintHandler;
    canvasMouseHandler = new CanvasMouseHandler(canvas);
    canvasMouseHandler->handleEventsFor(canvas);

    // Moved and sized apart: a placement from the settings file may hold any values, and their sum
    // need not fit.
    if (windowWidth != 0) {
        frameMoveTo(IPoint(windowX, windowY));
        frameSizeTo(ISize(windowWidth, windowHeight));
    }
    if (windowMaximized != 0) sendEvent(WM_SYSCOMMAND, IEventData(SC_MAXIMIZE));

    // The canvas's window keeps the provider and deletes it with its widget.
    auto dropProvider = std::make_unique<PictureDropProvider>();
    IDMHandler::enableDropOn(canvas);
    IDMHandler::setItemProvider(canvas, std::move(dropProvider));

    setFocus();
    show();

    // After showing, and as Open reads: in a file thread, the window answering however long the file
    // takes (a file that another program keeps growing never ends). A message about the file then stands
    // over the window, which paints behind it.
    ICurrentApplication& application = ICurrentApplication::current();
    if (application.argc() >= 2) {
        // Nothing else holds ioMutex yet, so this does not wait; readPicture gives it back.
        DosRequestIoLock(canvas->ioMutex, SEM_IMMEDIATE_RETURN);
        startFileThread(this, startedFrom(application.argv(1), startDirectory), &MainWindow::readPicture);
    }
}

MainWindow::~MainWindow() {
    cancelWhenReady(&closing_);
    cancelWhenReady(&droppedFiles_);
    cancelWhenReady(&goingOn_);
    // A print thread still works with the window and its printer setup.
    waitForPrintThreads(this);
    // Not for the printer choice: its query may hang in the print system's library. It owns the choice
    // along with the window and lets it go when it ends.
    forgetPrintWaits(this);
    keepNewWorkInFlight(this);
}

PrinterSetup* MainWindow::printerSetup() const {
    if (spoolerQueryRunning()) return nullptr;
    PrinterSetup* const setup = printerChoice->setup.get();
    // Chosen while the print system did not answer, the choice has no printer (and no print ran with it):
    // it is made again from what the print system has said since, here where the dialog makes it.
    if (setup && printerChoice->unanswered && !printSystemSilent()) {
        printerChoice->unanswered = false;
        setup->selectPrinter(false);
    }
    return setup;
}

void MainWindow::askForPrinters() {
    const HWND owner = handle();
    startSpoolerQuery([choice = printerChoice, owner] {
        if (choice->setup) {
            askSpoolerAgain();
            return;
        }
        try {
            choice->setup = std::make_unique<PrinterSetup>(PU_LOMETRIC, WinQueryAnchorBlock(owner), owner);
            choice->unanswered = printSystemSilent();
        } catch (...) {
            // No printer: printing and the printer set-up say so, each time.
        }
    });
}

bool MainWindow::systemCommand(ICommandEvent& event) {
    if (event.commandId() != SC_CLOSE) return false;
    // Through the message queue: closeFrame then asks about unsaved changes, once.
    windowPostEvent(WM_COMMAND, IEventData(kCloseCommand), IEventData(0));
    return true;
}

bool MainWindow::frameClosing(IFrameEvent&) {
    if (endingSession_) return true;
    switch (closing_) {
        case Closing::no:
            break;
        case Closing::waitingAfterAnswer:
            // Asked to close again while it waits: the question comes again, about what runs now.
            askAboutRunningWork();
            return true;
        case Closing::waiting:
        case Closing::asking:
        case Closing::closed:
            return true;
    }
    noAnsweredAt_.reset();
    // While a file operation runs the question waits until it has ended: a save that runs may yet save the
    // changes, and Yes could not start another save now. Closing waits for that operation in any case.
    if (!fileOperationRunning()) {
        closing_ = Closing::asking;
        const Answer answer = askAboutUnsavedChanges(kSaveBeforeClosing);
        // The session ended while the question was up: that closes now.
        if (closing_ != Closing::asking) return true;
        closing_ = Closing::no;
        if (answer == Answer::cancelled) return true;
    }
    // Closing goes before a New, an Open or dropped files that wait: what they would replace goes.
    cancelWhenReady(&goingOn_);
    cancelWhenReady(&droppedFiles_);
    droppedFiles_.clear();
    if (!workRunning()) {
        finishClosing();
        return true;
    }
    waitForWorkThenClose(true);
    return true;
}

bool MainWindow::fileOperationRunning() const { return ioLockBusy(canvas->ioMutex); }

bool MainWindow::workRunning() const {
    const std::vector<WorkItem> work = workInFlight(this);
    // Quitting now lets a save end: it holds the changes the user asked to keep, and the disk ends it.
    if (workAbandoned_)
        return std::ranges::any_of(work, [](const WorkItem& w) { return w.kind == WorkKind::save; });
    return !work.empty() || runningPrintThreads(this) > 0 || ioLockBusy(canvas->ioMutex);
}

namespace {

// "1 print" or "3 prints", and what follows.
IString counted(std::size_t n, unsigned long one, unsigned long many) {
    return n == 1 ? loadString(one) : IString(std::to_string(n)) + loadString(many);
}

}  // namespace

IString MainWindow::runningWorkText() const {
    const std::vector<WorkItem> work = workInFlight(this);
    std::vector<IString> lines;
    // Prints by where they go, in the order they were started.
    std::vector<std::pair<WorkItem, std::size_t>> prints;
    bool fileWork = false;
    for (const WorkItem& w : work) {
        switch (w.kind) {
            case WorkKind::print:
            case WorkKind::printToFile: {
                const auto same = std::ranges::find_if(prints, [&w](const auto& p) {
                    return p.first.kind == w.kind && p.first.target == w.target;
                });
                if (same == prints.end())
                    prints.emplace_back(w, 1);
                else
                    ++same->second;
                break;
            }
            case WorkKind::read:
                fileWork = true;
                lines.push_back(loadString(kReadingFileLine) + w.target);
                break;
            case WorkKind::save:
                fileWork = true;
                lines.push_back(loadString(kSavingFileLine) + w.target + loadString(kSaveEndsFirst));
                break;
        }
    }
    std::vector<IString> printLines;
    for (const auto& [item, n] : prints) {
        if (item.target.isEmpty())
            printLines.push_back(counted(n, kOnePrint, kPrints));
        else if (item.kind == WorkKind::print)
            printLines.push_back(counted(n, kOnePrintOn, kPrintsOn) + item.target);
        else
            printLines.push_back(counted(n, kOnePrintInto, kPrintsInto) + item.target);
    }
    lines.insert(lines.begin(), printLines.begin(), printLines.end());
    if (!fileWork && ioLockBusy(canvas->ioMutex)) lines.push_back(loadString(kFileOperationLine));

    IString text = loadString(kStillRunning);
    for (const IString& line : lines) text += "\n" + line;
    text += "\n\n" + loadString(kQuitNowQuestion);
    return text;
}

void MainWindow::waitForWorkThenClose(bool askAfterAMoment) {
    cancelWhenReady(&closing_);
    closing_ = askAfterAMoment ? Closing::waiting : Closing::waitingAfterAnswer;
    if (askAfterAMoment)
        whenReady(&closing_, [this] { return !workRunning(); }, [this] { finishClosing(); }, kWorkPatience,
                  [this] { askAboutRunningWork(); });
    else
        whenReady(&closing_, [this] { return !workRunning(); }, [this] { finishClosing(); });
}

void MainWindow::askAboutRunningWork() {
    cancelWhenReady(&closing_);
    closing_ = Closing::asking;
    // Return quits: the first button is the default. Escape and the box's close button wait.
    const IMessageBox::Response answer = IMessageBox(this).show(runningWorkText(), MB_YESNO | MB_QUERY);
    if (closing_ != Closing::asking) return;
    if (answer == IMessageBox::yes)
        quitNow();
    else if (!workRunning())
        finishClosing();
    else
        waitForWorkThenClose(false);
}

void MainWindow::quitNow() {
    workAbandoned_ = true;
    abandonWorkInFlight(this);
    // The print jobs themselves: a half-written print file goes, a job the print system has is cancelled.
    abandonPrintJobs();
    if (workRunning())
        waitForWorkThenClose(false);
    else
        finishClosing();
}

void MainWindow::finishClosing() {
    cancelWhenReady(&closing_);
    // Changes that no answer covers: the save that Yes started failed, a save that ran when closing began
    // left the picture unsaved, or the user changed the picture while closing waited.
    if (!endingSession_ && canvas->pictureSaved == 0 && noAnsweredAt_ != canvas->changeCount.load()) {
        closing_ = Closing::asking;
        const Answer answer = askAboutUnsavedChanges(kSaveBeforeClosing);
        if (closing_ != Closing::asking) return;
        if (answer == Answer::cancelled) {
            stayOpen();
            return;
        }
        if (workRunning()) {
            // The user chose to quit now before: the save is waited for without asking again.
            waitForWorkThenClose(!workAbandoned_);
            return;
        }
    }
    closing_ = Closing::closed;
    cancelWhenReady(&droppedFiles_);
    droppedFiles_.clear();
    cancelWhenReady(&goingOn_);
    // A command that waits for the print system has nothing left to act on.
    forgetPrintWaits(this);
    // Threads of abandoned work may still use the canvas, its picture and lock, the title, the info line
    // and the printer setup, and the process ends without waiting for them: the windows stay, hidden,
    // until then.
    if (workAbandoned_)
        closeKeepingWindows();
    else
        defaultClosing();
}

void MainWindow::stayOpen() {
    closing_ = Closing::no;
    if (!workAbandoned_) return;
    // What was abandoned stays abandoned; a later closing asks anew about what still runs.
    workAbandoned_ = false;
    keepNewWorkInFlight(this);
    resumePrintJobs();
}

void MainWindow::endSession() {
    if (closing_ == Closing::closed || endingSession_) return;
    endingSession_ = true;
    // Nobody answers now: every question answers as closing it would, and the dialogs that are up go.
    IMessageBox::endQuestions();
    cancelWhenReady(&goingOn_);
    cancelWhenReady(&droppedFiles_);
    droppedFiles_.clear();
    cancelWhenReady(&closing_);
    closing_ = Closing::waitingAfterAnswer;
    workAbandoned_ = true;
    abandonWorkInFlight(this);
    abandonPrintJobs();
    // A save that runs holds changes the user asked to keep: it may end first, for a while.
    whenReady(&closing_, [this] { return !workRunning(); }, [this] { finishClosing(); }, kSessionEndPatience,
              [this] { finishClosing(); });
}

bool MainWindow::saveApplicationState(IFrameEvent&) {
    const bool maximized = isMaximized();
    windowMaximized = maximized ? 1 : 0;
    // A maximized or minimized frame stores the placement it will be restored to: the last one the
    // user gave it, also when that was during this run.
    const IRectangle placement = maximized || isMinimized() ? frameRestoreRect() : frameRect();
    if (placement.width() > 0 && placement.height() > 0) {
        windowX = placement.minX();
        windowY = placement.minY();
        windowWidth = static_cast<int>(placement.width());
        windowHeight = static_cast<int>(placement.height());
    }
    // Beside the window: the frame is hidden right after this, and the process ends only once the file is
    // written (pictavoMain waits for it).
    startSavingSettings();
    return false;
}
