/*
 * Sets up the text field of an object dialog. The field's length limit makes the control refuse
 * overlong input, a handler on the dialog turns that refusal into a message, and the two checks
 * run on OK tell the user why a text is refused.
 */
#include "shell/ObjectTextField.h"

#include "picfile/TextBraces.h"
#include "platform/gui/IControlEvent.h"
#include "platform/gui/IMessageBox.h"

namespace {
constexpr unsigned long kTextField = 5302;
}  // namespace

// Refused, never cut: a text that OK takes is the text the user sees.
ObjectTextField::ObjectTextField(IWindow* parent) : field(kTextField, parent), overflowMessage_(parent) {
    // Once the limit is set, input past it makes the field send EN_OVERFLOW instead of taking the
    // text, and OverflowMessage answers that notice.
    field.setLimit(kLongestEditedText);
}

ObjectTextField::OverflowMessage::OverflowMessage(IWindow* dialog) : dialog_(dialog) {
    // The handler is attached to the dialog, not the field, because the field's notices arrive at
    // the dialog as WM_CONTROL events.
    handleEventsFor(dialog);
}

bool ObjectTextField::OverflowMessage::dispatchHandlerEvent(IEvent& event) {
    if (event.eventId() != WM_CONTROL) return false;
    const IControlEvent control(event);
    // Other controls and other notices are passed on to the dialog's next handler.
    if (control.controlId() != kTextField || control.notifyCode() != EN_OVERFLOW) return false;
    IMessageBox(dialog_).messageBoxShowId(kTextTooLongMessage, MB_OK | MB_INFORMATION | MB_MOVEABLE);
    return true;
}

namespace {

unsigned long refusalMessage(TextRefusal refusal) {
    switch (refusal) {
        case TextRefusal::endJoinsClosingBrace:
            return kTextEndJoinsBraceMessage;
        case TextRefusal::invalidCharacter:
            return kTextInvalidCharacterMessage;
        // Any refusal other than the two named ones gets the general message.
        default:
            return kTextLatexCannotSetMessage;
    }
}

}  // namespace

bool refuseTextLatexCannotSet(const ObjectTextField& text, IWindow* dialog) {
    const TextRefusal refusal = textRefusal(text.field.windowText().view());
    if (refusal == TextRefusal::none) return false;
    IMessageBox(dialog).messageBoxShowId(refusalMessage(refusal), MB_OK | MB_INFORMATION | MB_MOVEABLE);
    return true;
}

bool refuseTextReadAsObject(const ObjectTextField& text, IWindow* dialog) {
    if (!textReadsAsOtherObject(text.field.windowText().view())) return false;
    IMessageBox(dialog).messageBoxShowId(kTextReadAsObjectMessage, MB_OK | MB_INFORMATION | MB_MOVEABLE);
    return true;
}
