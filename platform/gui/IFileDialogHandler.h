#pragma once
// The handler of a file dialog (IFileDialog). Attached to the dialog before it is shown, it sees the
// dialog's initialisation (WM_INITDLG, with the dialog's controls in place and not yet shown) and every
// other event of the dialog window; the validation of a chosen name arrives as FDM_VALIDATE and is
// handed to validateFileName.
#include "platform/gui/IHandler.h"

#include "platform/gui/IEvent.h"

// The dialog asks its handlers whether the chosen name may end it with OK. Parameter 1 is the address
// of the full name (a const IString). A handler that takes the event sets its result: 0 refuses the
// name and the dialog stays open, anything else accepts it. An event nobody takes accepts the name.
inline constexpr ULONG FDM_VALIDATE = 0x0F10;

class IFileDialogHandler : public IHandler {
public:
    // Hands FDM_VALIDATE to validateFileName; every other event is left to the next handler.
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    // True when the handler decided (the event's result then says whether the name is accepted); false
    // lets the dialog's own processing go on. The base decides nothing.
    virtual bool validateFileName(IEvent& event);
};
