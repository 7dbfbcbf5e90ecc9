#pragma once
// The base of the object property dialogs: a modal frame built from a dialog template of the resource
// library, centred over its owner, whose OK and Cancel commands end it with 1 and 2.
//
// A dialog lives for one use: construct it with its owner, fill its controls, showModally(), read the
// controls only when the result is 1, destroy it. Every other result is a cancellation.
#include "platform/gui/CommandHandler.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IResourceId.h"

class ICommandEvent;

// Moves the dialog so that its centre lies on the centre of the window that holds its owner (the main
// window for the canvas), wholly on that window's screen (IFrameWindow::placeOverOwner); a dialog
// without an owner stays.
void centreOverOwner(IFrameWindow& dialog);
// The end of every dialog of the program: OK (DID_OK) and Cancel (DID_CANCEL) dismiss the dialog with
// their id and answer true; any other command answers false, for the next handler.
bool dismissOnOkOrCancel(IFrameWindow& dialog, unsigned long commandId);

class ObjectDialog : public IFrameWindow, public CommandHandler {
public:
    // Centred over its owner (centreOverOwner); not shown.
    ObjectDialog(const IResourceId& dialogTemplate, IWindow* owner);
    ~ObjectDialog() override;

protected:
    // OK dismisses with 1, Cancel with 2; any other command is left to the next handler.
    bool command(ICommandEvent& event) override;
};
