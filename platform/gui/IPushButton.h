#pragma once
// A push button of a dialog template, wrapped by its id inside its parent window (the dialog). Its click
// arrives at the dialog's frame as WM_COMMAND with the button's id, wrapped or not; the wrapper neither
// creates nor destroys the control. User-interface thread only.
class IWindow;

class IPushButton {
public:
    // Raises IException when the parent has no push button with the id.
    IPushButton(unsigned long id, IWindow* parent);
    IPushButton(const IPushButton&) = delete;
    IPushButton& operator=(const IPushButton&) = delete;

    unsigned long id() const { return id_; }

private:
    unsigned long id_;
};
