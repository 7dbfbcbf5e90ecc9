/*
 * Lets OK reach ObjectDialog::command only when refuseTextLatexCannotSet lets the text through;
 * every other command goes straight on.
 */
#include "shell/TextPositionDialog.h"

#include "platform/gui/ICommandEvent.h"

TextPositionDialog::TextPositionDialog(IWindow* owner)
    : ObjectDialog(IResourceId(5300), owner), textField(this), positionGroup(this) {}

TextPositionDialog::~TextPositionDialog() = default;

bool TextPositionDialog::command(ICommandEvent& event) {
    if (event.commandId() == DID_OK && refuseTextLatexCannotSet(textField, this)) return true;
    return ObjectDialog::command(event);
}
