/*
 * Hands paint events to handlePaint; any other event, or an object of another type, goes
 * unhandled.
 */
#include "platform/gui/PaintHandler.h"

#include "platform/gui/IPaintEvent.h"

bool PaintHandler::dispatchHandlerEvent(IEvent& event) {
    if (event.eventId() != WM_PAINT) return false;
    auto* paint = dynamic_cast<IPaintEvent*>(&event);
    return paint && handlePaint(*paint);
}

bool PaintHandler::handlePaint(IPaintEvent&) { return false; }
