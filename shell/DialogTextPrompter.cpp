/*
 * Asks for a new text through modal dialogs: the text dialog for plain text, and the text-position
 * dialog for a text with a label position. Cancel gives no value.
 */
#include "shell/DialogTextPrompter.h"

#include <memory>

#include "shell/TextDialog.h"
#include "shell/TextPositionDialog.h"

std::optional<IString> DialogTextPrompter::askText(IWindow* owner) {
    // Owned by the owner window while it runs; deleted after OK and Cancel alike.
    const auto dialog = std::make_unique<TextDialog>(owner);
    if (dialog->showModally() != DID_OK) return std::nullopt;
    return dialog->textField.field.windowText();
}

std::optional<PositionedText> DialogTextPrompter::askTextAndPosition(IWindow* owner) {
    const auto dialog = std::make_unique<TextPositionDialog>(owner);
    // An empty position is passed, since a new text has none of its own yet.
    dialog->positionGroup.selectPosition(IString());
    if (dialog->showModally() != DID_OK) return std::nullopt;
    return PositionedText(dialog->textField.field.windowText(), dialog->positionGroup.selectedPosition());
}
