#pragma once
// A command (WM_COMMAND) or system command (WM_SYSCOMMAND): the command id is the low 16 bits of
// parameter 1.
#include "platform/gui/IEvent.h"

// System command ids, carried by WM_SYSCOMMAND.
inline constexpr unsigned long SC_MINIMIZE = 0x8002;
inline constexpr unsigned long SC_MAXIMIZE = 0x8003;
inline constexpr unsigned long SC_CLOSE = 0x8004;
inline constexpr unsigned long SC_RESTORE = 0x8008;

class ICommandEvent : public IEvent {
public:
    explicit ICommandEvent(const IEvent& event)
        : IEvent(event.window(), event.eventId(), event.parameter1(), event.parameter2()) {
        setResult(event.result());
    }

    unsigned long commandId() const { return parameter1().number1(); }
};
