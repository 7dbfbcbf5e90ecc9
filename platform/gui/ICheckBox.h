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
    ICheckBox& show(bool visible = true);

private:
    unsigned long id_;
    IWindow* parent_;
};
