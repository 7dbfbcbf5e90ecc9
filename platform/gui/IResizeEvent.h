#pragma once
// A size change of a window. Parameter 1 packs the old size, parameter 2 the new one (width low).
#include "platform/core/ISize.h"
#include "platform/gui/IEvent.h"

class IResizeEvent : public IEvent {
public:
    IResizeEvent(IWindow* window, const ISize& oldSize, const ISize& newSize)
        : IEvent(window, WM_SIZE, pack(oldSize), pack(newSize)), newSize_(newSize) {}

    const ISize& resizeEventNewSize() const { return newSize_; }

private:
    static IEventData pack(const ISize& s) {
        return IEventData(static_cast<std::uint16_t>(s.width()), static_cast<std::uint16_t>(s.height()));
    }
    ISize newSize_;
};
