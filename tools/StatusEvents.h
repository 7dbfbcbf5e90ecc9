#pragma once
// The two events the tools post to report the pointer position and their status text, and the window
// they go to. The main window registers itself as that window once it exists; until then (and in
// programs without a main window) the reports are dropped.
#include "platform/gui/IEvent.h"

class IWindow;

// Parameter 1 = x, parameter 2 = y, picture units.
inline constexpr ULONG positionEvent = 7500;
// Parameter 1 = the address of the tools' last status text (an IString that lives for the whole run).
inline constexpr ULONG statusTextEvent = 7501;

// User-interface thread only.
void setStatusEventTarget(IWindow* window);
IWindow* statusEventTarget();
