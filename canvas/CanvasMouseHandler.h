#pragma once
// Hands every mouse message over the canvas to the current tool, with the position in picture units,
// but only when drawingMutex can be had at once: while a paint, file or print thread or a zoom change
// holds it, the message is dropped, and pointer moves show the wait pointer.
#include "platform/core/IPoint.h"
#include "platform/gui/IHandler.h"
#include "platform/gui/IPointerHandle.h"

class DrawingCanvas;

class CanvasMouseHandler : public IHandler {
public:
    explicit CanvasMouseHandler(DrawingCanvas* canvas);

    // Not routed (false, the semaphore untouched): every message but the nine of the two buttons and
    // the pointer. Routed: true when dropped, else the tool's own answer.
    bool dispatchHandlerEvent(IEvent& event) override;
    // The pixel position packed into parameter 1 (x low, y high, unsigned) divided by the zoom.
    IPoint toModelPoint(const IEvent& event) const;

    DrawingCanvas* canvas;
    IPointerHandle waitPointer;
};
