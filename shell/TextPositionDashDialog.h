#pragma once
// The text, position letters and dash length of a text box (template 5250). OK takes only a text LaTeX
// can set and a dash length of 0 to 50 mm.
#include "shell/DashLengthField.h"
#include "shell/ObjectDialog.h"
#include "shell/ObjectTextField.h"
#include "shell/PositionRadioGroup.h"

class TextPositionDashDialog : public ObjectDialog {
public:
    explicit TextPositionDashDialog(IWindow* owner);
    ~TextPositionDashDialog() override;

    ObjectTextField textField;
    PositionRadioGroup positionGroup;
    DashLengthField dashLengthField;

protected:
    bool command(ICommandEvent& event) override;
};
