/*
 * The text object dialog from resource 5350, whose OK is checked against the text field first.
 */
#include "shell/TextDialog.h"

#include "platform/gui/ICommandEvent.h"

TextDialog::TextDialog(IWindow* owner) : ObjectDialog(IResourceId(5350), owner), textField(this) {}

TextDialog::~TextDialog() = default;

bool TextDialog::command(ICommandEvent& event) {
    // A true from either check consumes OK before ObjectDialog sees it.
    if (event.commandId() == DID_OK &&
        (refuseTextLatexCannotSet(textField, this) || refuseTextReadAsObject(textField, this)))
        return true;
    return ObjectDialog::command(event);
}
