/*
 * Guards OK in the text box dialog: the text is checked first, then the dash length, and only a
 * command that passes both reaches ObjectDialog::command.
 */
#include "shell/TextPositionDashDialog.h"

#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IMessageBox.h"
#include "shell/DashLengthField.h"

TextPositionDashDialog::TextPositionDashDialog(IWindow* owner)
    : ObjectDialog(IResourceId(5250), owner), textField(this), positionGroup(this), dashLengthField(this) {}

TextPositionDashDialog::~TextPositionDashDialog() = default;

bool TextPositionDashDialog::command(ICommandEvent& event) {
    if (event.commandId() == DID_OK && refuseTextLatexCannotSet(textField, this)) return true;
    // Only reached once the text has passed; returning true keeps this OK from
    // ObjectDialog::command.
    if (event.commandId() == DID_OK && !dashLengthAcceptable(dashLengthField.field)) {
        IMessageBox(this).messageBoxShowId(kDashLengthMessage, MB_OK | MB_INFORMATION | MB_MOVEABLE);
        return true;
    }
    return ObjectDialog::command(event);
}
