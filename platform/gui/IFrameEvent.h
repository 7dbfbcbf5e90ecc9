#pragma once
// An event of a frame window as its frame handler sees it (closing, saving the application's state).
#include "platform/gui/IEvent.h"

class IFrameEvent : public IEvent {
public:
    explicit IFrameEvent(const IEvent& event)
        : IEvent(event.window(), event.eventId(), event.parameter1(), event.parameter2()) {
        setResult(event.result());
    }
};
