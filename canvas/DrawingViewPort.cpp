#include "canvas/DrawingViewPort.h"

#include "canvas/DrawingCanvas.h"
#include "picfile/Settings.h"
#include "platform/core/UiThread.h"
#include "platform/gui/IResizeEvent.h"

namespace {
constexpr unsigned long kViewPortId = 5004;
}  // namespace

DrawingViewPort::DrawingViewPort(IWindow* parent, IWindow* owner, std::int32_t* currentToolIndex,
                                 DrawingCanvas*& canvasOut)
    : IViewPort(kViewPortId, parent, owner, IRectangle()) {
    canvas = new DrawingCanvas(this, this, currentToolIndex);
    canvasOut = canvas;
    refitSuppressed = 0;
    handleEventsFor(this);
    setAutoDeleteObject();
}

// The canvas is a child window and goes with the view port's window.
DrawingViewPort::~DrawingViewPort() { cancelWhenNoRequestServed(this); }

bool DrawingViewPort::viewPortResized(IResizeEvent& event) {
    if (zoomMode == 0 && refitSuppressed == 0) {
        if (isServingRequest()) {
            // Another thread waits for the request being served and may hold drawingMutex, which the
            // refit needs: it fits the size the view port has once that request has ended.
            if (refitPending == 0) {
                refitPending = 1;
                runWhenNoRequestServed(this, [this] {
                    refitPending = 0;
                    if (zoomMode == 0) canvas->zoomToFit(windowSize());
                });
            }
        } else {
            canvas->zoomToFit(event.resizeEventNewSize());
        }
    }
    refitSuppressed = 0;
    return false;
}

void DrawingViewPort::relayout() {
    // In the user-interface thread as a whole, so that a resize the user makes meanwhile cannot take
    // the place of one of the two and lose its refit.
    runOnUserInterfaceThread([this] {
        const ISize size = windowSize();
        refitSuppressed = 1;
        windowSizeTo(ISize(0, 0));
        refitSuppressed = 1;
        windowSizeTo(size);
        // A size change to the size the view port already has brings no resize event to clear it.
        refitSuppressed = 0;
    });
}
