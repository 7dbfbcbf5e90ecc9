/*
 * Gives the program's dialogs their shared placement and ending. The constructor centres the
 * dialog and attaches its own command handler, so that OK and Cancel reach dismissOnOkOrCancel.
 */
#include "shell/ObjectDialog.h"

#include "platform/gui/ICommandEvent.h"

void centreOverOwner(IFrameWindow& dialog) {
    if (dialog.windowOwner()) dialog.placeOverOwner();
}

ObjectDialog::ObjectDialog(const IResourceId& dialogTemplate, IWindow* owner)
    : IFrameWindow(dialogTemplate, owner) {
    centreOverOwner(*this);
    // Attaching the dialog to itself routes its commands to command(); without this, OK and Cancel
    // would not end it.
    handleEventsFor(this);
}

ObjectDialog::~ObjectDialog() = default;

bool dismissOnOkOrCancel(IFrameWindow& dialog, unsigned long commandId) {
    if (commandId != DID_OK && commandId != DID_CANCEL) return false;
    dialog.frameDismiss(commandId);
    return true;
}

bool ObjectDialog::command(ICommandEvent& event) { return dismissOnOkOrCancel(*this, event.commandId()); }
