/*
 * Sends the canvas's mouse messages to the current tool. isRouted picks the button and
 * pointer-move messages, and callTool turns each into the matching tool method.
 * dispatchHandlerEvent tries drawingMutex without waiting. If it gets it, it finds the tool,
 * converts the position with toModelPoint, calls the tool and then gives the semaphore back
 * through the canvas.
 */
#include "canvas/CanvasMouseHandler.h"

#include "canvas/DrawingCanvas.h"
#include "platform/core/DosSemaphores.h"
#include "platform/core/Int32Math.h"
#include "platform/gui/IEvent.h"
#include "tools/DrawingTool.h"

namespace {

// Must list the same messages callTool handles, because any other routed id would fall through to
// mouseMoved.
bool isRouted(ULONG id) {
    switch (id) {
        case WM_MOUSEMOVE:
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DOWN:
        case WM_BUTTON2UP:
        case WM_BUTTON2DBLCLK:
        case WM_BUTTON1CLICK:
        case WM_BUTTON2CLICK:
            return true;
        default:
            return false;
    }
}

bool callTool(DrawingTool& tool, ULONG id, const IPoint& p) {
    switch (id) {
        case WM_BUTTON1DOWN:
            return tool.button1Down(p);
        case WM_BUTTON1UP:
            return tool.button1Up(p);
        case WM_BUTTON1DBLCLK:
            return tool.button1DoubleClick(p);
        case WM_BUTTON2DOWN:
            return tool.button2Down(p);
        case WM_BUTTON2UP:
            return tool.button2Up(p);
        case WM_BUTTON2DBLCLK:
            return tool.button2DoubleClick(p);
        case WM_BUTTON1CLICK:
            return tool.button1Click(p);
        case WM_BUTTON2CLICK:
            return tool.button2Click(p);
        default:
            // Only WM_MOUSEMOVE reaches here.
            return tool.mouseMoved(p);
    }
}

}  // namespace

CanvasMouseHandler::CanvasMouseHandler(DrawingCanvas* canvas)
    : canvas(canvas), waitPointer(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, false)) {}

bool CanvasMouseHandler::dispatchHandlerEvent(IEvent& event) {
    const ULONG id = event.eventId();
    if (!isRouted(id)) return false;
    // The semaphore is never waited for, so the user-interface thread does not block behind a
    // paint thread.
    if (DosRequestMutexSem(canvas->drawingMutex, SEM_IMMEDIATE_RETURN) != NO_ERROR) {
        // The canvas is busy: the message is lost, and the pointer says why.
        if (id == WM_MOUSEMOVE) WinSetPointer(HWND_DESKTOP, waitPointer);
        return true;
    }
    bool result = false;
    try {
        DrawingTool& tool = *canvas->tools[*canvas->currentToolIndex];
        if (id == WM_MOUSEMOVE) WinSetPointer(HWND_DESKTOP, tool.mousePointer());
        result = callTool(tool, id, toModelPoint(event));
    } catch (...) {
        // Released through the canvas even when the tool throws, so paints put off while it was
        // held still start.
        canvas->releaseDrawingMutex();
        throw;
    }
    canvas->releaseDrawingMutex();
    return result;
}

IPoint CanvasMouseHandler::toModelPoint(const IEvent& event) const {
    const IEventData position = event.parameter1();
    const long double zoom = canvas->zoom;
    // Each coordinate is truncated after dividing. For example, at zoom 0.6 the pixel 100 becomes
    // 166.67 and then 166.
    return {truncToInt32(position.number1() / zoom), truncToInt32(position.number2() / zoom)};
}
