/*
 * Checks OK and answers the suggestion button of the point count dialog; every other command goes
 * to ObjectDialog::command.
 */
#include "shell/ValueDialog.h"

#include "model/BezierCurve.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IMessageBox.h"
#include "shell/FieldHelpers.h"

namespace {
constexpr unsigned long kPointCountMessage = 4205;
}  // namespace

ValueDialog::ValueDialog(IWindow* owner, const BezierCurve* curve)
    : ObjectDialog(IResourceId(5800), owner), valueGroup(this), curve_(curve) {}

ValueDialog::~ValueDialog() = default;

bool ValueDialog::command(ICommandEvent& event) {
    switch (event.commandId()) {
        case DID_OK:
            // Zero and negative counts bring up the message, and returning true keeps the OK from
            // the base dialog.
            if (fieldInt(valueGroup.valueField) <= 0) {
                IMessageBox(this).messageBoxShowId(kPointCountMessage, MB_OK | MB_INFORMATION);
                return true;
            }
            break;
        case ValueFieldGroup::suggestionCommand:
            // Needs a non-null curve_; it only fills the field, which the user may still change
            // before OK.
            setFieldInt(valueGroup.valueField, curve_->controlPolygonLength());
            return true;
        default:
            break;
    }
    return ObjectDialog::command(event);
}
