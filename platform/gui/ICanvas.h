#pragma once
// A plain child window with a background colour, drawn by the program through its presentation spaces.
#include "platform/gui/IColor.h"
#include "platform/gui/IWindow.h"

class ICanvas : public IWindow {
public:
    enum ColorArea { background };

    ICanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial = IRectangle());

    // Any thread. Repaints the window.
    ICanvas& setColor(ColorArea area, const IColor& color);
};
