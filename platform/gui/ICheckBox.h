#pragma once
// A check box of a dialog template, wrapped by its id inside its parent window (the dialog). The
// wrapper neither creates nor destroys the control. User-interface thread only.
class IWindow;

class ICheckBox {
public:
    // Raises IException when the parent has no check box with the id.
    ICheckBox(unsigned long id, IWindow* parent);
    ICheckBox(const ICheckBox&) = delete;
    ICheckBox& operator=(const ICheckBox&) = delete;

    unsigned long id() const { return id_; }
    bool isSelected() const;
    ICheckBox& select(bool selected = true);
    ICheckBox& deselect() { return select(false); }
    // The names radio buttons have for the same two operations.
    bool settingButtonIsSelected() const { return isSelected(); }
    ICheckBox& settingButtonSelect(bool selected = true) { return select(selected); }
    ICheckBox& show(bool visible = true);

private:
    unsigned long id_;
    IWindow* parent_;
};
