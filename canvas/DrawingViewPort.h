#pragma once
// The main window's client: a scrolling view port whose only child is the drawing canvas. It creates
// the canvas, refits the zoom to its new size while the zoom mode is fit, and lays itself out again
// when the canvas size changes, so that its scroll bars follow.
#include <cstdint>

#include "platform/gui/IViewPort.h"
#include "platform/gui/ResizeHandler.h"

class DrawingCanvas;
class IResizeEvent;

class DrawingViewPort : public IViewPort, public ResizeHandler {
public:
    // canvasOut receives the new canvas, which lives as long as the view port's window.
    DrawingViewPort(IWindow* parent, IWindow* owner, std::int32_t* currentToolIndex,
                    DrawingCanvas*& canvasOut);
    ~DrawingViewPort() override;

    // Always false: the view port's own processing of the new size goes on.
    bool viewPortResized(IResizeEvent& event);
    // Sizes the view port to nothing and back, which lays it out for the canvas's current size; these
    // two resize events never refit the zoom. Any thread.
    virtual void relayout();

    DrawingCanvas* canvas;
    // 1: the next resize event comes from relayout. User-interface thread only.
    std::int32_t refitSuppressed = 0;
    // 1: a refit waits until the request of another thread being served has ended. User-interface thread.
    std::int32_t refitPending = 0;

protected:
    bool handleResize(IResizeEvent& event) override { return viewPortResized(event); }
};
