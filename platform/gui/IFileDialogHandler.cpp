/*
 * Sends a file dialog's FDM_VALIDATE events to validateFileName, whose base version decides
 * nothing.
 */
#include "platform/gui/IFileDialogHandler.h"

bool IFileDialogHandler::dispatchHandlerEvent(IEvent& event) {
    if (event.eventId() == FDM_VALIDATE) return validateFileName(event);
    return false;
}

bool IFileDialogHandler::validateFileName(IEvent&) { return false; }
