#pragma once
// The items of a drag are dropped on a target window.
#include "platform/gui/IDMEvent.h"

class IDMTargetDropEvent : public IDMEvent {
public:
    using IDMEvent::IDMEvent;
};
