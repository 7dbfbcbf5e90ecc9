#pragma once
// Sees the selection notifications of the controls of the windows it handles: a click on a radio button
// or check box of a dialog template, with the mouse or the keyboard, reaches handleSelect with the
// control's id. Selecting a button from the program notifies nobody.
#include "platform/gui/IHandler.h"

class IControlEvent;

class SelectHandler : public IHandler {
public:
    // As IHandler's; besides, the window's template radio buttons and check boxes start to report their
    // clicks to the window (WM_CONTROL, BN_CLICKED), once however many select handlers attach.
    SelectHandler& handleEventsFor(IWindow* window);
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    // False passes the notification on to the next handler and finally to the window's default processing.
    virtual bool handleSelect(IControlEvent& event);
};
