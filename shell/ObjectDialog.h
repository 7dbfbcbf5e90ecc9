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

// Moves the dialog so that its centre lies on its owner's centre; a dialog without an owner stays. Both
// rectangles are taken as their parents report them, without converting one into the other's
// coordinates: for a child window such as the canvas the dialog goes to the desktop point with those
// coordinates. Nothing keeps the dialog on the desktop. The size is unchanged.
void centreOverOwner(IWindow& dialog);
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
