#pragma once
#include "platform/gui/IHandler.h"

class IResizeEvent;

class ResizeHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    // False lets the window's own processing of the new size go on.
    virtual bool handleResize(IResizeEvent& event);
};
