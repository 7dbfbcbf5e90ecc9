// The main window's file commands, and the reading and writing of a picture file for the window. The
// commands run in the user-interface thread; reading and writing run in file threads, one operation at
// a time: ioMutex is taken by the command and given back by the reader or writer.
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "canvas/CanvasPaintHandler.h"
#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingViewPort.h"
#include "model/PictureObject.h"
#include "model/PictureObjectList.h"
#include "picfile/PictureReader.h"
#include "picfile/PictureWriter.h"
#include "platform/core/SafeFile.h"
#include "picfile/Settings.h"
#include "platform/core/DosSemaphores.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/core/UiThread.h"
#include "platform/gui/IFileDialog.h"
#include "platform/gui/IInfoArea.h"
#include "platform/gui/IMessageBox.h"
#include "platform/gui/PrinterPresSpace.h"
#include "platform/gui/ITitle.h"
#include "platform/gui/UiWaits.h"
#include "platform/gui/WindowHandle.h"
#include "shell/FileProblemMessage.h"
#include "shell/FileThreadFn.h"
#include "shell/MainWindow.h"
#include "shell/ReplaceQuestion.h"
#include "shell/SaveAsDialog.h"
#include "shell/SaveAsDialogHandler.h"

namespace {

constexpr unsigned long kReadyText = 4000;
constexpr unsigned long kUntitledName = 4001;
constexpr unsigned long kOpenTitle = 4006;
constexpr unsigned long kSaveAsTitle = 4007;
constexpr unsigned long kSavingText = 4010;
constexpr unsigned long kTitleText = 4012;
constexpr unsigned long kReadingText = 4025;
constexpr unsigned long kNotAPictureFile = 4102;
constexpr unsigned long kNotWritten = 4103;
constexpr unsigned long kFolderRefusesNewFile = 4105;
constexpr unsigned long kFileNotWritable = 4106;
constexpr unsigned long kFileTooLarge = 4107;
constexpr unsigned long kFileOperationRunning = 4127;
constexpr unsigned long kSaveBeforeNew = 4201;
constexpr unsigned long kSaveBeforeOpening = 4202;
constexpr unsigned long kFileDialogTemplate = 5900;

// How long a command waits for a file operation that is still running before it gives up.
constexpr std::int32_t kIoLockWaitMs = 100;

constexpr const char* kPictureExtension = ".PIC";
constexpr const char* kPicturePattern = "*.PIC";

// The file's name without its directory.
IString withoutDirectory(const IString& name) {
    const std::size_t slash = name.lastIndexOf('/');
    return slash == 0 ? name : name.subString(slash + 1);
}

// The directory a chosen name lies in; the root for a file directly in it.
IString directoryOf(const IString& name) {
    const std::size_t slash = name.lastIndexOf('/');
    if (slash == 1) return "/";
    return slash == 0 ? IString() : name.subString(1, slash - 1);
}

// What the user is told when a name gave no picture: what the name stands for, or why it could not be
// opened in the system's words.
IString notReadMessage(const IString& name, const FileOpenFailure& failure) {
    if (failure.problem == RegularFileIn::none) return loadString(kNotAPictureFile);
    return fileProblemMessage(name, failure.problem, failure.reason);
}

IFileDialog::Settings pictureFileDialogSettings(unsigned long titleId) {
    IFileDialog::Settings settings;
    settings.setDialogTemplate(IResourceId(kFileDialogTemplate))
        .setTitle(loadString(titleId))
        .setFileName(kPicturePattern)
        .setFileType(kPicturePattern);
    return settings;
}

}  // namespace

// --- reading and writing, in file threads ---

void MainWindow::readPicture(IString name) {
    // Kept apart: when the user quits while the file is still read, all this thread does at the end is
    // give the lock back.
    const HIOLOCK ioMutex = canvas->ioMutex;
    infoArea->setText(loadString(kReadingText) + name + " ...");
    // Read into a list of its own and without drawingMutex, however long the file: the window and the
    // paint threads go on with the picture as it was, and a file that is no picture leaves the picture,
    // its name, its paper and its saved state as they were. The paper is the picture's too: it changes
    // with the objects, below.
    PictureObjectList readObjects;
    std::optional<IPoint> pictureSize;
    FileOpenFailure failure;
    const bool read = readPictureFile(name, readObjects, &failure, &pictureSize);
    if (thisThreadsWorkAbandoned()) {
        DosReleaseIoLock(ioMutex);
        return;
    }
    std::vector<std::unique_ptr<PictureObject>> replaced;

    // No paint thread may draw the picture while it is replaced: wait until none exists, holding
    // drawingMutex so that no new one can start drawing.
    for (;;) {
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        DosRequestMutexSem(canvas->threadCountMutex, SEM_INDEFINITE_WAIT);
        const bool painting = paintThreadCount != 0;
        DosReleaseMutexSem(canvas->threadCountMutex);
        if (!painting) break;
        canvas->releaseDrawingMutex();
        // The semaphore does not hand itself to a waiter: let the paint threads take it.
        std::this_thread::yield();
    }

    if (read) {
        // A copy or move drag of the old picture's objects would go on over the new one, and its drop
        // would bring them into it: it ends first, as a command that changes the picture ends it. The
        // tools belong to the user-interface thread, whose mouse handlers use them and the guide point;
        // this thread holds drawingMutex meanwhile, so no paint thread draws in between.
        runOnUserInterfaceThread([&] { canvas->interruptTool(); });
        // Only pointers move here; the old objects are deleted once drawingMutex is given back.
        replaced = canvas->objectList->releaseAll();
        for (std::unique_ptr<PictureObject>& object : readObjects.releaseAll())
            canvas->objectList->addAsLast(std::move(object));
        if (pictureSize) takePaperSize(pictureSize->x(), pictureSize->y());
        // The commands read the name in the user-interface thread; it changes only there.
        runOnUserInterfaceThread([&] { fileName = name; });
        title->setObjectText(loadString(kTitleText));
        title->setViewText(withoutDirectory(name));
        // Paint threads read the guide point under drawingMutex, the mouse handlers in the
        // user-interface thread: both are kept out while it changes.
        runOnUserInterfaceThread([&] {
            ++canvas->changeCount;
            canvas->pictureSaved = 1;
            canvas->lastPoint = IPoint(-1, -1);
            // The current tool starts over with the new picture: the copy and move tools drag its
            // selection from now on, not clones of the old one.
            canvas->tools[static_cast<std::size_t>(currentToolIndex)]->activate();
        });
    }
    canvas->releaseDrawingMutex();
    replaced.clear();

    if (read) {
        // The zoom, its mode and the window sizes belong to the user-interface thread: the new paper's
        // size is laid out there, as a zoom command would.
        runOnUserInterfaceThread([&] {
            if (zoomMode == 0) {
                canvas->zoomToFit(viewPort->windowSize());
            } else {
                canvas->updateCanvasSize();
                viewPort->relayout();
            }
        });
        // The canvas keeps what was drawn on it; a picture of the same size brings no paint by itself.
        canvas->windowRefresh();
    }
    infoArea->setText(kReadyText);
    // Not while holding drawingMutex: the message's modal loop resizes and paints the window, and that
    // needs the semaphore. ioMutex is held on: the handlers that wait for it are commands, which wait
    // until the message is answered, and it keeps the window alive until then.
    if (!read) IMessageBox(this).show(notReadMessage(name, failure), MB_OK | MB_ERROR);
    // Last: closing the window waits for this lock, and the window must outlive what this thread does
    // with it.
    DosReleaseIoLock(canvas->ioMutex);
}

namespace {

// A text knows its extent only once it has been drawn, and an adapted size is made of the extents. Texts
// never painted yet (read from a file, scrolled out of view) are measured here, in the picture's own
// units and font, on a device that only measures: the same measure every screen and zoom would give, so
// the file does not depend on what was painted.
void measureObjects(PictureObjectList& list) {
    PrinterPresSpace measure(nullptr);
    DrawingCanvas::selectTextFont(&measure);
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) list.elementAt(cursor).draw(&measure);
}

}  // namespace

namespace {

// The picture's file text as it stands; the caller holds drawingMutex.
std::string pictureFileText(PictureObjectList& list) {
    if (FilterTexAdaptObjects != 0) measureObjects(list);
    std::ostringstream text;
    writePictureText(text, list);
    return std::move(text).str();
}

// What the user is told when a picture was not saved: the cause, in words the user can act on.
IString notWrittenMessage(const IString& name, const SaveFailure& failure) {
    switch (failure.cause) {
        case SaveFailure::notRegular:
            return notReadMessage(name, FileOpenFailure{failure.kind, failure.reason});
        case SaveFailure::folderRefusesNewFile:
            return loadString(kFolderRefusesNewFile) + name + " (" + failure.reason + ")";
        case SaveFailure::fileNotWritable:
            return loadString(kFileNotWritable) + name;
        case SaveFailure::tooLarge:
            return loadString(kFileTooLarge) + name + " (" + failure.reason + ")";
        case SaveFailure::none:
        case SaveFailure::systemError:
            break;
    }
    if (failure.reason.isEmpty()) return loadString(kNotWritten) + name;
    return loadString(kNotWritten) + name + " (" + failure.reason + ")";
}

}  // namespace

void MainWindow::writePicture(IString name) {
    // The text is made in memory under drawingMutex and written to the disk without it: a slow disk
    // (a stick, a network) holds only this thread, and the file holds the picture as it was now.
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    infoArea->setText(loadString(kSavingText) + name + " ...");
    const std::string text = pictureFileText(*canvas->objectList);
    const std::uint64_t changesTaken = canvas->changeCount;
    canvas->releaseDrawingMutex();

    // Written through a temporary file: a failed save leaves the file that was there as it was. An empty
    // picture is a picture file too, and opens again.
    SaveFailure failure;
    const bool written = saveFileSafely(name, text, &failure);
    if (written) {
        // The picture may have changed while the disk took its time: it counts as saved only when the
        // file holds it as it is now. The count changes in the user-interface thread, so it is compared
        // there, with no lock held.
        runOnUserInterfaceThread([&] {
            if (canvas->changeCount == changesTaken) canvas->pictureSaved = 1;
            fileName = name;
        });
        title->setObjectText(loadString(kTitleText));
        title->setViewText(withoutDirectory(name));
    }
    infoArea->setText(kReadyText);
    // Still holding ioMutex, so that closing the window waits until the user has seen it; commands that
    // wait for it do not run while the message is up.
    if (!written) IMessageBox(this).show(notWrittenMessage(name, failure), MB_OK | MB_ERROR);
    DosReleaseIoLock(canvas->ioMutex);
}

// --- the commands ---

bool takeIoLockForCommand(MainWindow* window) {
    if (DosRequestIoLock(window->canvas->ioMutex, kIoLockWaitMs) == NO_ERROR) return true;
    IMessageBox(window).messageBoxShowId(kFileOperationRunning, MB_OK | MB_INFORMATION);
    return false;
}

MainWindow::Answer MainWindow::askAboutUnsavedChanges(unsigned long questionId) {
    if (canvas->pictureSaved != 0) return Answer::goOn;
    const std::uint64_t askedAt = canvas->changeCount;
    const IMessageBox::Response answer =
        IMessageBox(this).messageBoxShowId(questionId, MB_YESNOCANCEL | MB_WARNING);
    if (answer == IMessageBox::cancel) return Answer::cancelled;
    if (answer != IMessageBox::yes) {
        noAnsweredAt_ = askedAt;
        return Answer::goOn;
    }
    // Another file operation started meanwhile: the picture is not saved now, and stays.
    if (!takeIoLockForCommand(this)) return Answer::cancelled;
    DosReleaseIoLock(canvas->ioMutex);
    saveFile();
    // No save under way: its Save As was cancelled (or it could not start), and the picture stays.
    return fileOperationRunning() ? Answer::saving : Answer::cancelled;
}

void MainWindow::afterUnsavedChanges(const void* owner, unsigned long questionId, std::function<void()> goOn,
                                     std::function<void()> cancelled) {
    cancelWhenReady(owner);
    auto again = [this, owner, questionId, goOn, cancelled] {
        afterUnsavedChanges(owner, questionId, goOn, cancelled);
    };
    // A save that runs may yet save the changes, and the question may come only once no save runs.
    if (fileOperationRunning()) {
        whenReady(owner, [this] { return !fileOperationRunning(); }, again);
        return;
    }
    switch (askAboutUnsavedChanges(questionId)) {
        case Answer::goOn:
            if (goOn) goOn();
            return;
        case Answer::cancelled:
            if (cancelled) cancelled();
            return;
        case Answer::saving:
            // Asked again when the picture is unsaved once the save has ended.
            whenReady(owner, [this] { return !fileOperationRunning(); }, again);
            return;
    }
}

void MainWindow::newPicture() {
    afterUnsavedChanges(&goingOn_, kSaveBeforeNew, [this] { startNewPicture(); });
}

void MainWindow::startNewPicture() {
    if (askPictureSize() == 0) return;
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    // Only now that New goes ahead: a drag that a cancelled question or size dialog leaves goes on. A
    // drag of the old objects would go on over the empty page, and its drop would bring them back.
    canvas->interruptTool();
    canvas->objectList->removeAll();
    canvas->tools[static_cast<std::size_t>(currentToolIndex)]->activate();
    canvas->releaseDrawingMutex();
    ++canvas->changeCount;
    canvas->pictureSaved = 1;
    // The canvas keeps what was drawn on it until it is painted again.
    canvas->windowRefresh();
    fileName = loadString(kUntitledName);
    title->setObjectText(loadString(kTitleText));
    title->setViewText(fileName);
}

void MainWindow::openFile() {
    afterUnsavedChanges(&goingOn_, kSaveBeforeOpening, [this] { chooseFileToOpen(); });
}

void MainWindow::chooseFileToOpen() {
    // No file operation runs now; held while the dialog is up, so that none starts under it.
    if (!takeIoLockForCommand(this)) return;
    IString name;
    try {
        const IFileDialog::Settings settings = pictureFileDialogSettings(kOpenTitle);
        // A directory that cannot be entered leaves the dialog where the current directory is.
        if (KeepWorkingDir != 0) changeDirectory(workingDirectory);
        IFileDialog dialog(HWND_DESKTOP, this, settings, IFileDialog::defaultStyle() | FDS_FILTERUNION);
        if (dialog.pressedOK()) name = dialog.fileName();
    } catch (...) {
        DosReleaseIoLock(canvas->ioMutex);
        throw;
    }
    if (name.isEmpty()) {
        DosReleaseIoLock(canvas->ioMutex);
        return;
    }
    workingDirectory = directoryOf(name);
    // The whole name counts here, directories included.
    if (!name.includes('.')) name += kPictureExtension;
    startFileThread(this, name, &MainWindow::readPicture);
}

void MainWindow::saveFile() {
    if (fileName == loadString(kUntitledName)) {
        saveFileAs();
        return;
    }
    if (!takeIoLockForCommand(this)) return;
    startFileThread(this, fileName, &MainWindow::writePicture);
}

void MainWindow::saveFileAs() {
    // Declared first, so that it goes after the dialog that it handles.
    SaveAsDialogHandler handler;
    const IFileDialog::Settings settings = pictureFileDialogSettings(kSaveAsTitle);
    if (KeepWorkingDir != 0) changeDirectory(workingDirectory);
    IString name;
    {
        SaveAsDialog dialog(HWND_DESKTOP, this, &handler, settings,
                            IFileDialog::defaultStyle() | FDS_FILTERUNION | FDS_ENABLEFILELB);
        if (!dialog.pressedOK()) return;
        FilterTexAdaptObjects = dialog.adaptToObjects;
        name = dialog.fileName();
    }
    // Only the file's own name counts: a dot in a directory's name gives no extension.
    if (!withoutDirectory(name).includes('.')) name += kPictureExtension;
    workingDirectory = directoryOf(name);
    // Before the question: a name that is no regular file is never replaced, whatever the answer.
    if (const WritableName target = checkWritableName(name); !target.mayBeWritten()) {
        IMessageBox(this).show(notReadMessage(name, FileOpenFailure{target.problem, target.reason}),
                               MB_OK | MB_ERROR);
        return;
    }
    if (!mayReplaceFile(this, name)) return;
    if (!takeIoLockForCommand(this)) return;
    startFileThread(this, name, &MainWindow::writePicture);
}

void MainWindow::openDroppedFile(IString* name) {
    std::unique_ptr<IString> dropped(name);
    if (!dropped || closing_ != Closing::no) return;
    // Files dropped together come one command each; they are read one after another, each once no
    // other file operation runs. The window never waits for that: it answers between them.
    droppedFiles_.push_back(*dropped);
    takeUpDroppedFiles();
}

void MainWindow::takeUpDroppedFiles() {
    // Taken up already, by a loop below this call or by a wait: that one goes on with the new file.
    if (takingUpDrops_ || waitsUntilReady(&droppedFiles_)) return;
    takingUpDrops_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{takingUpDrops_};
    // Each file asks about the picture it replaces, once no other file operation runs; a wait takes it
    // up later, and then the rest.
    while (!droppedFiles_.empty() && closing_ == Closing::no && !waitsUntilReady(&droppedFiles_)) {
        afterUnsavedChanges(
            &droppedFiles_, kSaveBeforeOpening,
            [this] {
                readFirstDroppedFile();
                takeUpDroppedFiles();
            },
            [this] {
                if (!droppedFiles_.empty()) droppedFiles_.pop_front();
                takeUpDroppedFiles();
            });
    }
}

void MainWindow::readFirstDroppedFile() {
    if (droppedFiles_.empty()) return;
    const IString name = droppedFiles_.front();
    droppedFiles_.pop_front();
    // A file dropped while the window closes is not read.
    if (closing_ != Closing::no || !takeIoLockForCommand(this)) return;
    startFileThread(this, name, &MainWindow::readPicture);
}
