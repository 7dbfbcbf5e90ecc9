/*
 * Passes the tools' position and text reports to the status line and the test trace, only while
 * the status line is showing.
 */
#include "shell/StatusEventHandler.h"

#include "platform/gui/IEvent.h"
#include "shell/StatusTrace.h"
#include "tools/StatusEvents.h"
#include "tools/StatusLine.h"

bool StatusEventHandler::dispatchHandlerEvent(IEvent& event) {
    switch (event.eventId()) {
        case positionEvent:
            if (statusLine->isShowing()) {
                // Both coordinates arrive as long parameters of the event.
                const std::int32_t x = event.parameter1().asLong(), y = event.parameter2().asLong();
                statusLine->showPosition(x, y);
                traceStatus("position", IString::fromInt(x) + " " + IString::fromInt(y));
            }
            // True even while hidden, so the report is consumed and no other handler sees it.
            return true;
        case statusTextEvent:
            if (statusLine->isShowing()) {
                // The tools may change their text again before the next report: show a copy.
                const IString text = *static_cast<const IString*>(event.parameter1().asPointer());
                statusLine->setStatusText(text);
                traceStatus("text", text);
            }
            return true;
        default:
            return false;
    }
}
