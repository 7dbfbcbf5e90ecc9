#pragma once
// A radio button of a dialog template, wrapped by its id inside its parent window (the dialog). The
// template groups the buttons: selecting one deselects the others of its group. The wrapper neither
// creates nor destroys the control. User-interface thread only.
class IWindow;

class IRadioButton {
public:
    // Raises IException when the parent has no radio button with the id.
    IRadioButton(unsigned long id, IWindow* parent);
    IRadioButton(const IRadioButton&) = delete;
    IRadioButton& operator=(const IRadioButton&) = delete;

    unsigned long id() const { return id_; }
    bool settingButtonIsSelected() const;
    // Deselecting leaves the group's other buttons as they are, so a group may end up with none selected.
    IRadioButton& settingButtonSelect(bool select = true);

private:
    unsigned long id_;
    IWindow* parent_;
};
