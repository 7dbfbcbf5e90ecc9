/*
 * Attaches and detaches a handler through each window's addHandler and removeHandler, which keep
 * its window list; on destruction it detaches from every window still listed.
 */
#include "platform/gui/IHandler.h"

#include <algorithm>

#include "platform/gui/IWindow.h"

IHandler::~IHandler() {
    // A copy: detaching edits the list.
    const std::vector<IWindow*> windows = windows_;
    for (IWindow* w : windows) w->removeHandler(this);
}

IHandler& IHandler::handleEventsFor(IWindow* window) {
    if (window) window->addHandler(this);
    return *this;
}

IHandler& IHandler::stopHandlingEventsFor(IWindow* window) {
    if (window) window->removeHandler(this);
    return *this;
}
