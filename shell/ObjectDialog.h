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

class ObjectDialog : public IFrameWindow, public CommandHandler {
public:
    // The dialog is not shown. The centre is taken from the owner's rectangle as its parent reports it:
    // for a child window such as the canvas the dialog goes to the desktop point with those coordinates.
    // Nothing keeps the dialog on the desktop.
    ObjectDialog(const IResourceId& dialogTemplate, IWindow* owner);
    ~ObjectDialog() override;

protected:
    // OK dismisses with 1, Cancel with 2; any other command is left to the next handler.
    bool command(ICommandEvent& event) override;
};
