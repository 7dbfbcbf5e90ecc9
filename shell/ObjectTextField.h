#pragma once
// The text field 5302 of a dialog.
#include "platform/gui/IEntryField.h"

class IWindow;

class ObjectTextField {
public:
    explicit ObjectTextField(IWindow* parent);

    IEntryField field;
};

// The message for a text LaTeX cannot set.
inline constexpr unsigned long kTextLatexCannotSetMessage = 4211;
// The check every dialog with a text makes on OK: a text LaTeX cannot set or the picture file would not
// read back (textLatexCanSet) is refused with one message owned by the dialog, which stays open with the
// text as typed. True when the text was refused.
bool refuseTextLatexCannotSet(const ObjectTextField& text, IWindow* dialog);
