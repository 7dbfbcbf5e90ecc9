/*
 * The dash-length dialog (template 5700) refuses OK for lengths outside 0 to 50 mm: it shows a
 * message and consumes the command.
 */
#include "shell/DashDialog.h"

#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IMessageBox.h"
#include "shell/DashLengthField.h"

DashDialog::DashDialog(IWindow* owner) : ObjectDialog(IResourceId(5700), owner), dashLengthField(this) {}

DashDialog::~DashDialog() = default;

bool DashDialog::command(ICommandEvent& event) {
    if (event.commandId() == DID_OK && !dashLengthAcceptable(dashLengthField.field)) {
        IMessageBox(this).messageBoxShowId(kDashLengthMessage, MB_OK | MB_INFORMATION);
        // OK goes no further to ObjectDialog::command here.
        return true;
    }
    return ObjectDialog::command(event);
}
