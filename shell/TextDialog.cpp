#include "shell/TextDialog.h"

#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IMessageBox.h"

TextDialog::TextDialog(IWindow* owner) : ObjectDialog(IResourceId(5350), owner), textField(this) {}

TextDialog::~TextDialog() = default;

bool TextDialog::command(ICommandEvent& event) {
    if (event.commandId() == DID_OK && !textAcceptable(textField)) {
        IMessageBox(this).messageBoxShowId(kUnbalancedBracesMessage, MB_OK | MB_INFORMATION);
        return true;
    }
    return ObjectDialog::command(event);
}
