/*
 * Routes WM_SIZE events to handleResize, which by default leaves them to the window.
 */
#include "platform/gui/ResizeHandler.h"

#include "platform/gui/IResizeEvent.h"

bool ResizeHandler::dispatchHandlerEvent(IEvent& event) {
    if (event.eventId() != WM_SIZE) return false;
    // A WM_SIZE event that is not an IResizeEvent counts as unhandled.
    auto* resize = dynamic_cast<IResizeEvent*>(&event);
    return resize && handleResize(*resize);
}

bool ResizeHandler::handleResize(IResizeEvent&) { return false; }
