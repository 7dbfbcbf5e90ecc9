/*
 * Sorts a frame's events into close requests, state saving and commands, wraps each in its own
 * event type for the matching virtual, and copies that event's result back to the original.
 */
#include "platform/gui/IFrameHandler.h"

#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IFrameEvent.h"

bool IFrameHandler::dispatchHandlerEvent(IEvent& event) {
    const ULONG id = event.eventId();
    bool handled = false;
    // Only SC_CLOSE in parameter 1's low half makes a system command a close request.
    if (id == WM_CLOSE || (id == WM_SYSCOMMAND && event.parameter1().number1() == SC_CLOSE)) {
        IFrameEvent frameEvent(event);
        handled = frameClosing(frameEvent);
        event.setResult(frameEvent.result());
    } else if (id == WM_SAVEAPPLICATION) {
        IFrameEvent frameEvent(event);
        handled = saveApplicationState(frameEvent);
        event.setResult(frameEvent.result());
    } else if (id == WM_COMMAND) {
        ICommandEvent commandEvent(event);
        handled = frameCommand(commandEvent);
        event.setResult(commandEvent.result());
    }
    return handled;
}

bool IFrameHandler::frameClosing(IFrameEvent&) { return false; }

bool IFrameHandler::saveApplicationState(IFrameEvent&) { return false; }

bool IFrameHandler::frameCommand(ICommandEvent&) { return false; }
