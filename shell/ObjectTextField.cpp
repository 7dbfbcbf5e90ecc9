#include "shell/ObjectTextField.h"

#include "picfile/TextBraces.h"
#include "platform/gui/IMessageBox.h"

namespace {
constexpr unsigned long kTextField = 5302;
}  // namespace

// No limit: the field takes every text a picture can hold, so that OK never cuts one.
ObjectTextField::ObjectTextField(IWindow* parent) : field(kTextField, parent) {}

bool refuseTextLatexCannotSet(const ObjectTextField& text, IWindow* dialog) {
    if (textLatexCanSet(text.field.windowText().view())) return false;
    IMessageBox(dialog).messageBoxShowId(kTextLatexCannotSetMessage, MB_OK | MB_INFORMATION | MB_MOVEABLE);
    return true;
}
