#pragma once
// The text of a text or framed text (template 5350). OK takes only a text LaTeX can set.
#include "shell/ObjectDialog.h"
#include "shell/ObjectTextField.h"

class TextDialog : public ObjectDialog {
public:
    explicit TextDialog(IWindow* owner);
    ~TextDialog() override;

    ObjectTextField textField;

protected:
    bool command(ICommandEvent& event) override;
};
