#pragma once
// The text and position letters of a new text box (template 5300). OK takes only a text LaTeX can
// set.
#include "shell/ObjectDialog.h"
#include "shell/ObjectTextField.h"
#include "shell/PositionRadioGroup.h"

class TextPositionDialog : public ObjectDialog {
public:
    explicit TextPositionDialog(IWindow* owner);
    ~TextPositionDialog() override;

    ObjectTextField textField;
    PositionRadioGroup positionGroup;

protected:
    bool command(ICommandEvent& event) override;
};
