#pragma once
// The dash length of a box (template 5700). OK takes only 0 to 50 mm.
#include "shell/DashLengthField.h"
#include "shell/ObjectDialog.h"

class DashDialog : public ObjectDialog {
public:
    explicit DashDialog(IWindow* owner);
    ~DashDialog() override;

    DashLengthField dashLengthField;

protected:
    bool command(ICommandEvent& event) override;
};
