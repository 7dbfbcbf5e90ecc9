#pragma once
// Sees the events of a frame window: close requests (WM_CLOSE, and the system command SC_CLOSE),
// the request to save the application's state (WM_SAVEAPPLICATION) and commands (WM_COMMAND).
#include "platform/gui/IHandler.h"

class ICommandEvent;
class IFrameEvent;

class IFrameHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    // True ends the request: the frame stays open unless the handler has called the frame's
    // defaultClosing. False lets the frame close by default.
    virtual bool frameClosing(IFrameEvent& event);
    // Sent once when the application ends, while the frame can still be queried.
    virtual bool saveApplicationState(IFrameEvent& event);
    virtual bool frameCommand(ICommandEvent& event);
};
