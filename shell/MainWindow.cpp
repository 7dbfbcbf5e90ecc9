#include "shell/MainWindow.h"

#include "canvas/CanvasMouseHandler.h"
#include "canvas/CanvasPaintHandler.h"
#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingViewPort.h"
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
#include "shell/PictureDropProvider.h"
#include "shell/PrintThreadFn.h"
#include "shell/PrintWait.h"
#include "shell/FileThreadFn.h"
#include "shell/PrinterSetup.h"
#include "shell/StatusEventHandler.h"
#include "shell/StatusTrace.h"
#include "tools/DrawingTool.h"
#include "tools/StatusLine.h"
#include "tools/ToolPalette.h"

MainWindow* mainWindow = nullptr;

namespace {

constexpr unsigned long kReadyText = 4000;
constexpr unsigned long kUntitledName = 4001;
constexpr unsigned long kTitleText = 4012;
constexpr unsigned long kSaveBeforeClosing = 4200;
constexpr unsigned long kCloseCommand = 6008;
constexpr unsigned long kZoomToFitItem = 6201;
constexpr unsigned long kStatusLineHeight = 34;
constexpr unsigned long kPaletteWidth = 78;

IFont helvEight() { return IFont("Helv", 8); }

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
    const HWND owner = handle();
    const auto choice = std::make_shared<PrinterChoice>();
    printerChoice = choice;
    startSpoolerQuery([choice, owner] {
        try {
            choice->setup = std::make_unique<PrinterSetup>(PU_LOMETRIC, WinQueryAnchorBlock(owner), owner);
        } catch (...) {
            // No printer: printing and the printer set-up say so, each time.
        }
    });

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
        DosRequestIoLock(canvas->ioMutex, SEM_INDEFINITE_WAIT);
        startFileThread(this, startedFrom(application.argv(1), startDirectory), &MainWindow::readPicture);
    }
}

MainWindow::~MainWindow() {
    // A print thread still works with the window and its printer setup.
    waitForPrintThreads(this);
    // Not for the printer choice: its query may hang in the print system's library. It owns the choice
    // along with the window and lets it go when it ends.
    forgetPrintWaits(this);
}

PrinterSetup* MainWindow::printerSetup() const {
    return spoolerQueryRunning() ? nullptr : printerChoice->setup.get();
}

bool MainWindow::systemCommand(ICommandEvent& event) {
    if (event.commandId() != SC_CLOSE) return false;
    // Through the message queue: closeFrame then asks about unsaved changes, once.
    windowPostEvent(WM_COMMAND, IEventData(kCloseCommand), IEventData(0));
    return true;
}

bool MainWindow::frameClosing(IFrameEvent&) {
    if (canvas->pictureSaved == 0) {
        IMessageBox box(this);
        const IMessageBox::Response answer =
            box.messageBoxShowId(kSaveBeforeClosing, MB_YESNOCANCEL | MB_WARNING);
        if (answer == IMessageBox::cancel) return true;
        // A save that failed, or a Save As that was cancelled, keeps the window and the changes.
        if (answer == IMessageBox::yes && !saveBeforeGoingOn()) return true;
    }
    // The window must not close under a running file operation, nor wait for one that may take long:
    // while one runs, the user hears of it and the window stays.
    if (!takeIoLockForCommand(this)) return true;
    DosReleaseIoLock(canvas->ioMutex);
    // Nor under a print job, running or waiting for drawingMutex.
    waitForPrintThreads(this);
    // A command that waits for the print system has nothing left to act on.
    forgetPrintWaits(this);
    return defaultClosing();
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
    saveSettings();
    return false;
}
