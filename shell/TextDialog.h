#pragma once
// The text of a text or framed text (template 5350).
#include "shell/ObjectDialog.h"
#include "shell/ObjectTextField.h"

class TextDialog : public ObjectDialog {
public:
    explicit TextDialog(IWindow* owner);
    ~TextDialog() override;

    ObjectTextField textField;
};
