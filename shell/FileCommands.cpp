// The main window's file commands and the reading of a picture file into the window.
#include <memory>
#include <thread>

#include "canvas/CanvasPaintHandler.h"
#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingViewPort.h"
#include "model/PictureObjectList.h"
#include "picfile/PictureReader.h"
#include "picfile/Settings.h"
#include "platform/core/DosSemaphores.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IInfoArea.h"
#include "platform/gui/IMessageBox.h"
#include "platform/gui/ITitle.h"
#include "shell/MainWindow.h"

namespace {

constexpr unsigned long kReadyText = 4000;
constexpr unsigned long kUntitledName = 4001;
constexpr unsigned long kTitleText = 4012;
constexpr unsigned long kReadingText = 4025;
constexpr unsigned long kNotAPictureFile = 4102;

// The file's name without its directory.
IString withoutDirectory(const IString& name) {
    const std::size_t slash = name.lastIndexOf('/');
    return slash == 0 ? name : name.subString(slash + 1);
}

}  // namespace

void MainWindow::readPicture(IString name) {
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

    infoArea->setText(loadString(kReadingText) + name + " ...");
    canvas->objectList->removeAll();
    if (readPictureFile(name, *canvas->objectList)) {
        fileName = name;
        title->setObjectText(loadString(kTitleText));
        title->setViewText(withoutDirectory(name));
    } else {
        fileName = loadString(kUntitledName);
        title->setObjectText(loadString(kTitleText));
        title->setViewText(fileName);
        IMessageBox(this).messageBoxShowId(kNotAPictureFile, MB_OK | MB_ERROR);
    }
    canvas->releaseDrawingMutex();
    DosReleaseIoLock(canvas->ioMutex);

    canvas->pictureSaved = 1;
    canvas->lastPoint = IPoint(-1, -1);
    if (zoomMode == 0) {
        canvas->zoomToFit(viewPort->windowSize());
    } else {
        canvas->updateCanvasSize();
        viewPort->relayout();
    }
    infoArea->setText(kReadyText);
}

// The file dialogs and file threads are not part of the program yet: these commands do nothing.

void MainWindow::newPicture() {}

void MainWindow::openFile() {}

void MainWindow::saveFile() {}

void MainWindow::saveFileAs() {}

void MainWindow::openDroppedFile(IString* name) { std::unique_ptr<IString> owned(name); }
