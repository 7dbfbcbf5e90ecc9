#pragma once
// Shows what the tools report (positionEvent, statusTextEvent) in the status line, while some of the
// status line can be seen. Reports that arrive while it is hidden are consumed and forgotten.
#include "platform/gui/IHandler.h"

class StatusLine;

class StatusEventHandler : public IHandler {
public:
    explicit StatusEventHandler(StatusLine* statusLine) : statusLine(statusLine) {}

    // True for the two report events, false for every other.
    bool dispatchHandlerEvent(IEvent& event) override;

    StatusLine* statusLine;
};
