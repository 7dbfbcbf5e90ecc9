#pragma once
// A drag has entered a target window. The drop indicator says what the user is shown: a provider that
// refuses the drag sets DOR_NEVERDROP; any other indicator leaves the accepted case to the default
// drop-target handling.
#include "platform/gui/IDMEvent.h"

// Drop indicators.
inline constexpr unsigned long DOR_DROP = 1;
// The items can never be dropped here.
inline constexpr unsigned long DOR_NEVERDROP = 3;

class IDMTargetEnterEvent : public IDMEvent {
public:
    using IDMEvent::IDMEvent;

    unsigned long dropIndicator() const { return indicator_; }
    IDMTargetEnterEvent& setDropIndicator(unsigned long indicator) {
        indicator_ = indicator;
        return *this;
    }

private:
    unsigned long indicator_ = DOR_DROP;
};
