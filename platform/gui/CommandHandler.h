#pragma once
// Sees the commands (WM_COMMAND) and system commands (WM_SYSCOMMAND) of the windows it handles.
#include "platform/gui/IHandler.h"

class ICommandEvent;

class CommandHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    // False passes the command on to the next handler and finally to the window's default processing.
    virtual bool command(ICommandEvent& event);
    virtual bool systemCommand(ICommandEvent& event);
};
