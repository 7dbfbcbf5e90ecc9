// The typed zoom (command 6204).
#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingViewPort.h"
#include "platform/core/DosSemaphores.h"
#include "shell/MainWindow.h"
#include "shell/ZoomDialog.h"

namespace {

// The transform holds the zoom in 16.16 fixed point; below one step of it everything would be drawn at
// one point. Zero, negative values, NaN and text that reads as no number fall below it too: pixels are
// divided by the zoom.
constexpr double kSmallestZoom = 1.0 / 65536;

}  // namespace

void MainWindow::editZoom() {
    ZoomDialog dialog(this);
    // A file thread may be refitting the zoom to a picture it has just read.
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    const double current = canvas->zoom;
    canvas->releaseDrawingMutex();
    dialog.setZoomValue(current);
    dialog.showModally();
    if (dialog.frameModalResult() != DID_OK) return;
    const double typed = dialog.zoomValue();
    if (!(typed >= kSmallestZoom)) return;
    // The zoom mode and the menu's check mark stay: in fit mode the next resize of the view refits.
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    canvas->changeZoom(typed);
    viewPort->relayout();
    canvas->releaseDrawingMutex();
}
