#pragma once
// The menu bar of a frame: it takes over the menu the frame was built with (the menu of its resource
// id). Unless set otherwise, deleting the object removes the menu from the frame.
#include "platform/gui/IMenu.h"

class IMenuBar : public IMenu {
public:
    explicit IMenuBar(IFrameWindow* frame);
    ~IMenuBar() override;

    IMenuBar& setAutoDestroyWindow(bool destroy) {
        autoDestroy_ = destroy;
        return *this;
    }
    bool isAutoDestroyWindow() const { return autoDestroy_; }

private:
    bool autoDestroy_ = true;
};
