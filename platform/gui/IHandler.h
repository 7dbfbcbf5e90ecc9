#pragma once
// A handler sees the events of the windows it is attached to. A window hands each event to its handlers
// in the reverse order of their attachment until one returns true, then to its default processing.
#include <vector>

class IEvent;
class IWindow;

class IHandler {
public:
    IHandler() = default;
    IHandler(const IHandler&) = delete;
    IHandler& operator=(const IHandler&) = delete;
    // Detaches from every window it still handles.
    virtual ~IHandler();

    // Attaching a handler that already handles the window changes nothing.
    IHandler& handleEventsFor(IWindow* window);
    IHandler& stopHandlingEventsFor(IWindow* window);

    // True consumes the event; false passes it on.
    virtual bool dispatchHandlerEvent(IEvent& event) = 0;

private:
    friend class IWindow;
    std::vector<IWindow*> windows_;
};
