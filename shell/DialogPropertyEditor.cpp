#include "shell/DialogPropertyEditor.h"

#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/PictureObject.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "platform/gui/IMessageBox.h"
#include "shell/DashDialog.h"
#include "shell/FieldHelpers.h"
#include "shell/TextDialog.h"
#include "shell/TextPositionDashDialog.h"
#include "shell/ValueDialog.h"

namespace {
constexpr unsigned long kNoProperties = 4005;
constexpr unsigned long kBezierOutOfReach = 4236;
}  // namespace

bool DialogPropertyEditor::editBox(BoxObject& box, IWindow* owner) {
    DashDialog dialog(owner);
    setFieldTenths(dialog.dashLengthField.field, box.dashLength());
    if (dialog.showModally() != DID_OK) return false;
    box.setDashLength(fieldTenths(dialog.dashLengthField.field));
    return true;
}

namespace {

// A text longer than the field takes is kept as it is: the dialog would have to cut it, or be too slow to
// type in. True when it was refused, with the message that says so.
bool refuseTooLongToEdit(const IEntryField& field, const IString& text, IWindow* owner) {
    if (field.fitsLimit(text)) return false;
    IMessageBox(owner).messageBoxShowId(kTextTooLongMessage, MB_OK | MB_INFORMATION);
    return true;
}

}  // namespace

bool DialogPropertyEditor::editTextBox(TextBoxObject& textBox, IWindow* owner) {
    TextPositionDashDialog dialog(owner);
    if (refuseTooLongToEdit(dialog.textField.field, textBox.label().text(), owner)) return false;
    setFieldText(dialog.textField.field, textBox.label().text());
    dialog.positionGroup.selectPosition(textBox.label().position());
    setFieldTenths(dialog.dashLengthField.field, textBox.dashLength());
    if (dialog.showModally() != DID_OK) return false;
    textBox.label().setText(dialog.textField.field.windowText());
    textBox.label().setPosition(dialog.positionGroup.selectedPosition());
    textBox.setDashLength(fieldTenths(dialog.dashLengthField.field));
    return true;
}

bool DialogPropertyEditor::editText(TextObject& text, IWindow* owner) {
    TextDialog dialog(owner);
    if (refuseTooLongToEdit(dialog.textField.field, text.label().text(), owner)) return false;
    setFieldText(dialog.textField.field, text.label().text());
    if (dialog.showModally() != DID_OK) return false;
    text.label().setText(dialog.textField.field.windowText());
    return true;
}

bool DialogPropertyEditor::editBezier(BezierCurve& curve, IWindow* owner) {
    // Only a file holds such a curve; it is written back as it was read, and no count makes it set.
    if (curve.latexOrder() == BezierCurve::LatexOrder::outOfReach) {
        IMessageBox(owner).messageBoxShowId(kBezierOutOfReach, MB_OK | MB_INFORMATION);
        return false;
    }
    ValueDialog dialog(owner, &curve);
    setFieldInt(dialog.valueGroup.valueField, curve.pointCount());
    if (dialog.showModally() != DID_OK) return false;
    curve.setPointCount(fieldInt(dialog.valueGroup.valueField));
    return true;
}

void DialogPropertyEditor::showNoProperties(const PictureObject& object, IWindow* owner) {
    IMessageBox box(owner);
    box.setTitle(object.kindName());
    box.messageBoxShowId(kNoProperties, MB_OK | MB_INFORMATION);
}
