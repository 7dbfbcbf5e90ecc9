/*
 * Turns WM_COMMAND and WM_SYSCOMMAND events into an ICommandEvent for command or systemCommand,
 * whose defaults decline, and copies the wrapper's result back into the original event.
 */
#include "platform/gui/CommandHandler.h"

#include "platform/gui/ICommandEvent.h"

bool CommandHandler::dispatchHandlerEvent(IEvent& event) {
    if (event.eventId() != WM_COMMAND && event.eventId() != WM_SYSCOMMAND) return false;
    ICommandEvent commandEvent(event);
    const bool handled = event.eventId() == WM_COMMAND ? command(commandEvent) : systemCommand(commandEvent);
    event.setResult(commandEvent.result());
    return handled;
}

bool CommandHandler::command(ICommandEvent&) { return false; }

bool CommandHandler::systemCommand(ICommandEvent&) { return false; }
