#include "shell/DialogPropertyEditor.h"

#include "model/PictureObject.h"
#include "platform/gui/IMessageBox.h"

namespace {
constexpr unsigned long kNoProperties = 4005;
}  // namespace

bool DialogPropertyEditor::editBox(BoxObject&, IWindow*) { return false; }

bool DialogPropertyEditor::editTextBox(TextBoxObject&, IWindow*) { return false; }

bool DialogPropertyEditor::editText(TextObject&, IWindow*) { return false; }

bool DialogPropertyEditor::editBezier(BezierCurve&, IWindow*) { return false; }

void DialogPropertyEditor::showNoProperties(const PictureObject& object, IWindow* owner) {
    IMessageBox box(owner);
    box.setTitle(object.kindName());
    box.messageBoxShowId(kNoProperties, MB_OK | MB_INFORMATION);
}
