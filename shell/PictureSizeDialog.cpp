/*
 * Builds the paper dialog from template 5100 and checks it before it closes. The constructor wraps
 * each control by its id and registers the dialog for its own command and select events. Those
 * events reach command() and paperFormatSelected() while showModally() runs. On OK with the custom
 * size selected, command() checks the width, then the height, against smallestSide..largestSide. A
 * click on a format button switches the custom fields with setCustomSizeEditable.
 */
#include "shell/PictureSizeDialog.h"

#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IControlEvent.h"
#include "platform/gui/IMessageBox.h"
#include "shell/FieldHelpers.h"
#include "shell/ObjectDialog.h"

namespace {

// Message ids, one per side, for the side that OK refused.
constexpr unsigned long kWidthMessage = 4203;
constexpr unsigned long kHeightMessage = 4204;

// Takes the field's text as whole millimetres; with smallestSide at 1, a field reading 0 is
// refused.
bool sideAcceptable(const IEntryField& field) {
    const std::int32_t mm = fieldInt(field);
    return mm >= PictureSizeDialog::smallestSide && mm <= PictureSizeDialog::largestSide;
}

}  // namespace

PictureSizeDialog::PictureSizeDialog(IWindow* owner) : IFrameWindow(IResourceId(5100), owner) {
    centreOverOwner(*this);
    a3Button = std::make_unique<IRadioButton>(5101, this);
    a4Button = std::make_unique<IRadioButton>(5102, this);
    a5Button = std::make_unique<IRadioButton>(5103, this);
    customButton = std::make_unique<IRadioButton>(5104, this);
    widthField = std::make_unique<IEntryField>(5105, this);
    heightField = std::make_unique<IEntryField>(5106, this);
    widthLabel = std::make_unique<IStaticText>(5109, this);
    heightLabel = std::make_unique<IStaticText>(5110, this);
    portraitButton = std::make_unique<IRadioButton>(5107, this);
    landscapeButton = std::make_unique<IRadioButton>(5108, this);
    // Routes the dialog's own commands to command() and its selections to handleSelect().
    CommandHandler::handleEventsFor(this);
    SelectHandler::handleEventsFor(this);
}

PictureSizeDialog::~PictureSizeDialog() = default;

bool PictureSizeDialog::command(ICommandEvent& event) {
    if (event.commandId() == DID_OK && customButton->settingButtonIsSelected()) {
        // Width goes first, so when both sides are out of range only kWidthMessage is shown. 0
        // means both sides passed.
        const unsigned long refused = !sideAcceptable(*widthField)    ? kWidthMessage
                                      : !sideAcceptable(*heightField) ? kHeightMessage
                                                                      : 0;
        if (refused) {
            // The dialog stays open as the user left it, to correct the side or cancel.
            IMessageBox(this).messageBoxShowId(refused, MB_OK | MB_INFORMATION);
            // True consumes the OK, so dismissOnOkOrCancel is never reached and the dialog is not
            // dismissed.
            return true;
        }
    }
    // Cancel, OK with a standard format and OK with acceptable sides all reach here. So do any
    // other commands.
    return dismissOnOkOrCancel(*this, event.commandId());
}

void PictureSizeDialog::setCustomSizeEditable(bool editable) {
    widthField->setReadOnly(!editable);
    heightField->setReadOnly(!editable);
    widthLabel->enable(editable);
    heightLabel->enable(editable);
}

bool PictureSizeDialog::paperFormatSelected(IControlEvent& event) {
    switch (event.controlId()) {
        // The ids given to a3Button, a4Button and a5Button in the constructor.
        case 5101:
        case 5102:
        case 5103:
            setCustomSizeEditable(false);
            return true;
        case 5104:
            setCustomSizeEditable(true);
            return true;
        // Portrait and landscape (5107, 5108) and every other control end here; false lets the
        // next handler take the event.
        default:
            return false;
    }
}
