#include "shell/TextPositionDialog.h"

#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IMessageBox.h"

TextPositionDialog::TextPositionDialog(IWindow* owner)
    : ObjectDialog(IResourceId(5300), owner), textField(this), positionGroup(this) {}

TextPositionDialog::~TextPositionDialog() = default;

bool TextPositionDialog::command(ICommandEvent& event) {
    if (event.commandId() == DID_OK && !textAcceptable(textField)) {
        IMessageBox(this).messageBoxShowId(kUnbalancedBracesMessage, MB_OK | MB_INFORMATION);
        return true;
    }
    return ObjectDialog::command(event);
}
