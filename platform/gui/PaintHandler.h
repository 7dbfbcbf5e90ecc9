#pragma once
#include "platform/gui/IHandler.h"

class IPaintEvent;

class PaintHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    // True: the area counts as painted and the window's default painting is skipped.
    virtual bool handlePaint(IPaintEvent& event);
};
