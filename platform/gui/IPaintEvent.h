#pragma once
// A paint message: the part of the window that needs the program, in window pixels (lower-left origin,
// x2 and y2 exclusive), and a presentation space of the window for painting it, in the window's font.
#include "platform/core/IRectangle.h"
#include "platform/core/PresSpace.h"
#include "platform/gui/IEvent.h"

class IPaintEvent : public IEvent {
public:
    IPaintEvent(IWindow* window, const IRectangle& updateRect, IPresSpaceHandle hps)
        : IEvent(window, WM_PAINT), rect_(updateRect), hps_(hps) {}

    const IRectangle& rect() const { return rect_; }
    IPresSpaceHandle presSpaceHandle() const { return hps_; }

private:
    IRectangle rect_;
    IPresSpaceHandle hps_;
};
