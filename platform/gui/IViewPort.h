#pragma once
// A scrolling view port: its only child window (the first one created with it as parent) is shown
// through it, with scroll bars when the child is larger. A size change reaches the view port's resize
// handlers before the view port lays itself and its scroll bars out; sizing it to (0, 0) and back lays
// it out again and keeps the child's drawn content.
#include "platform/gui/IWindow.h"

class IViewPort : public IWindow {
public:
    IViewPort(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial = IRectangle());

    bool widgetEvent(QEvent* event) override;

protected:
    QWidget* childContainer() const override;
    void childAttached(IWindow* child) override;

private:
    IWindow* view_ = nullptr;
};
