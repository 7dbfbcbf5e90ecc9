#pragma once
// A control's notification to the window that holds it (WM_CONTROL): the control's id is the low 16 bits
// of parameter 1, the notification code the high 16 bits.
#include "platform/gui/IEvent.h"

// Notification codes of buttons: the user clicked the button or chose it with the keyboard.
inline constexpr unsigned long BN_CLICKED = 1;

class IControlEvent : public IEvent {
public:
    explicit IControlEvent(const IEvent& event)
        : IEvent(event.window(), event.eventId(), event.parameter1(), event.parameter2()) {
        setResult(event.result());
    }

    unsigned long controlId() const { return parameter1().number1(); }
    unsigned long notifyCode() const { return parameter1().number2(); }
};
