#include "tools/StatusEvents.h"

namespace {
IWindow* target = nullptr;
}  // namespace

// Stores the window; null removes the target.
void setStatusEventTarget(IWindow* window) { target = window; }

IWindow* statusEventTarget() { return target; }
