#pragma once
// The text field 5302 of a dialog, limited to 255 characters.
#include "platform/gui/IEntryField.h"

class IWindow;

class ObjectTextField {
public:
    explicit ObjectTextField(IWindow* parent);

    IEntryField field;
};

// The message for a text whose braces do not pair up.
inline constexpr unsigned long kUnbalancedBracesMessage = 4211;
// Whether the field holds a text the dialogs take on OK: its braces pair up (bracesBalanced), so that
// LaTeX can typeset it and the picture file reads it back.
bool textAcceptable(const ObjectTextField& text);
