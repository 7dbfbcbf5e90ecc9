#pragma once
// The text field 5302 of a dialog, limited to 255 characters.
#include "platform/gui/IEntryField.h"

class IWindow;

class ObjectTextField {
public:
    explicit ObjectTextField(IWindow* parent);

    IEntryField field;
};
