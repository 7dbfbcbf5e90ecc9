#pragma once
// The application's one frame window: the drawing area in its view port, the tool palette left of it,
// the status line above it and the info line below it. It keeps the shell's state that is not a
// setting, carries out the menu and palette commands, asks about unsaved changes when it closes and
// writes the settings when the application saves its state.
//
// Its own command and frame handlers are attached to it; handlers see an event in the reverse order of
// attachment, so a command reaches frameCommand before command.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/IString.h"
#include "platform/gui/CommandHandler.h"
#include "platform/gui/IFrameHandler.h"
#include "platform/gui/IFrameWindow.h"

class CanvasMouseHandler;
class CanvasPaintHandler;
class DrawingCanvas;
class DrawingViewPort;
class ICommandEvent;
class IFrameEvent;
class IInfoArea;
class IMenuBar;
class ITitle;
class PrinterSetup;
struct PrinterChoice;
class StatusEventHandler;
class StatusLine;
class ToolPalette;

class MainWindow : public IFrameWindow, public CommandHandler, public IFrameHandler {
public:
    // The whole start-up of the user interface: settings, frame and its parts, a picture named as
    // argument 1, and the frame shown.
    explicit MainWindow(unsigned long windowId);
    ~MainWindow() override;

    // --- commands ---
    void selectTool(std::int32_t i);
    void selectAll();
    void deselectAll();
    void deleteSelected();
    void editSelectedObject();
    void zoomToFitCommand();
    // Zoom 1.0 (command 6202) or 0.6 (6203), moving the check mark to that item.
    void fixedZoomCommand(unsigned long commandId);
    void switchRaster();
    void switchSnapping();
    void redraw();
    void closeFrame();

    // --- file commands ---
    void newPicture();
    void openFile();
    void saveFile();
    void saveFileAs();
    // New, Open and a dropped file replace the picture, and closing lets it go: each goes on only once
    // no file operation runs and the picture's unsaved changes are settled, and the window never waits
    // for either. A file operation that runs is waited for beside the window; then, while the picture has
    // unsaved changes, the question with this id is asked: Cancel ends it there, No goes on, Yes saves
    // and waits for that save beside the window. When the wait ends and the picture is unsaved still (the
    // save failed, or the picture changed meanwhile), the question comes again. `goOn` runs in the
    // user-interface thread with no file operation running; `cancelled` when Cancel ended it, or a Save
    // As that Yes brought up was cancelled. A later call for the same owner takes the place of one that
    // still waits.
    void afterUnsavedChanges(const void* owner, unsigned long questionId, std::function<void()> goOn,
                             std::function<void()> cancelled = {});
    // Takes the heap string over and deletes it.
    void openDroppedFile(IString* name);
    // Dropped files that wait for their turn to be read.
    std::size_t droppedFilesWaiting() const { return droppedFiles_.size(); }
    // Replaces the picture by the file's; a file that is no picture file leaves the picture, its name,
    // paper and saved state as they were, and says so. The caller has taken ioMutex; it is given back
    // here. Runs in a file thread.
    void readPicture(IString name);
    // Writes the picture as it stands now into the file; once written, the picture takes that name and
    // counts as saved unless it changed meanwhile. A file that cannot be written leaves the picture
    // unsaved and says why. The caller has taken ioMutex; it is given back here. Runs in a file thread.
    void writePicture(IString name);

    // --- printing and dialogs ---
    void printFile();
    void setUpPrinter();
    // One print job of the picture, in a print thread.
    void printPicture(PrinterSetup* setup);
    // 1 when a new paper size was chosen and applied, 0 when the dialog was cancelled.
    int askPictureSize();
    void editZoom();
    void editOptions();

    // Never deleted, like the main window itself.
    ITitle* title = nullptr;
    // Shares the frame's menu; the frame keeps the menu window.
    IMenuBar* menuBar = nullptr;
    IInfoArea* infoArea = nullptr;
    StatusLine* statusLine = nullptr;
    DrawingViewPort* viewPort = nullptr;
    ToolPalette* toolPalette = nullptr;
    // The canvas keeps a pointer to it.
    std::int32_t currentToolIndex = 0;
    // Resource string 4001 while the picture is untitled.
    IString fileName;
    // Where the Open and Save As dialogs start.
    IString workingDirectory;
    // Made at start-up in a spooler query; the window never waits for it (PrintWait.h).
    std::shared_ptr<PrinterChoice> printerChoice;
    // The chosen printer once no spooler query runs; null while the print system is asked and when no
    // printer could be found. It goes with the window, or with the query's thread when that ends later.
    PrinterSetup* printerSetup() const;
    // Asks the print system for its printers in a spooler query, and makes the printer choice from its
    // answer when there is none yet: at start-up, and again after the print system was given up on.
    void askForPrinters();
    // A child window of the view port; it goes with the view port's window when the frame closes, unless
    // the user quit with work abandoned: then it stays until the process ends, as the frame's windows do.
    DrawingCanvas* canvas = nullptr;
    // Made once at start-up and kept for the whole run, like the windows above.
    StatusEventHandler* statusEventHandler = nullptr;
    CanvasPaintHandler* canvasPaintHandler = nullptr;
    CanvasMouseHandler* canvasMouseHandler = nullptr;

    // A session's end (SIGTERM, SIGHUP, SIGINT): closes as quitting now does, asking nothing. A save
    // that runs may end first, for a while; prints and reads are abandoned; the settings are written.
    void endSession();

    // True once the user quit while work still ran: that work was abandoned, and the process is to end
    // without waiting for its threads (main ends it once the message loop has ended).
    bool quitWithWorkAbandoned() const { return workAbandoned_.load(); }

protected:
    // command and frameCommand are the one dispatcher: true for every id of the command table.
    bool command(ICommandEvent& event) override;
    bool systemCommand(ICommandEvent& event) override;
    bool frameClosing(IFrameEvent& event) override;
    // Always false.
    bool saveApplicationState(IFrameEvent& event) override;
    bool frameCommand(ICommandEvent& event) override;

private:
    // Closing never waits for work that runs beside the window: it waits beside it, asks after a moment,
    // and closes once that work has ended or been abandoned.
    enum class Closing { no, waiting, asking, waitingAfterAnswer, closed };
    enum class Answer { goOn, cancelled, saving };
    // The question about unsaved changes, when the picture has some; Yes starts the save. No notes the
    // change count it was given at.
    Answer askAboutUnsavedChanges(unsigned long questionId);
    bool fileOperationRunning() const;
    bool workRunning() const;
    IString runningWorkText() const;
    void waitForWorkThenClose(bool askAfterAMoment);
    void askAboutRunningWork();
    void quitNow();
    void finishClosing();
    // Closing was cancelled: the window stays, and takes work again.
    void stayOpen();
    void startNewPicture();
    void chooseFileToOpen();
    // Reads the dropped files one after another, each once no other file operation runs.
    void takeUpDroppedFiles();
    void readFirstDroppedFile();

    Closing closing_ = Closing::no;
    // The change count at which the user last answered No about unsaved changes while closing: changes
    // made after it are asked about again before the window goes.
    std::optional<std::uint64_t> noAnsweredAt_;
    // The session ends: nothing is asked any more.
    bool endingSession_ = false;
    std::atomic<bool> workAbandoned_{false};
    std::deque<IString> droppedFiles_;
    bool takingUpDrops_ = false;
    // The owner of the wait of New and Open.
    const int goingOn_ = 0;
};

// The application's main window once main has built it; null before. Tools post their reports to it.
extern MainWindow* mainWindow;
